#!/usr/bin/env bash
# A person who is not root saves a 300x200 colour picture with 名前を付けて保存
# over old.bmp (654 bytes, which also has the name other.bmp) on a nearly
# full disk whose file system cannot reserve space (ext2 with 1 KiB blocks),
# answering Yes to the overwrite question, with a few blocks more or less
# free than the picture needs. Each save leaves the old picture under both
# names, with its modification time, and says "ファイルのセーブできませんでした。
# (-321)", or saves the whole new picture under both names: never a part of
# it. Skipped without Xvfb, xdotool, setpriv, mkfs.ext2 or a loop-mounted
# disk of the test's own (root, in a mount namespace of its own).
set -euo pipefail
program=$1
render=$2
if [ -z "${MV_PRIVATE_MOUNTS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "not root: cannot mount a disk"; exit 77; }
  unshare -m --propagation private true 2>/dev/null || { echo "no mount namespace of our own"; exit 77; }
  MV_PRIVATE_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
for tool in setpriv mkfs.ext2 truncate; do
  command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
member=4244
mv_xvfb_prepare "$program"
chmod 755 "$work"
disk=$work/disk
mkdir "$disk" "$work/mine"
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
truncate -s 1M "$work/disk.img"
mkfs.ext2 -q -F -b 1024 -m 0 -N 128 "$work/disk.img" >/dev/null 2>&1
mount -o loop "$work/disk.img" "$disk" 2>/dev/null || { echo "no loop-mounted disk here"; exit 77; }
/usr/bin/python3 - "$work/mine/picture.bmp" "$work/old.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:200, 0:300]
rgb = np.stack([(x + y) % 256, (2 * x) % 256, (3 * y) % 256], axis=-1).astype(np.uint8)
Image.fromarray(rgb).save(sys.argv[1])
Image.fromarray(np.full((10, 20, 3), 90, np.uint8)).save(sys.argv[2])
PY
[ "$(stat -c %s "$work/old.bmp")" = 654 ]
cp "$work/old.bmp" "$disk/old.bmp"
ln "$disk/old.bmp" "$disk/other.bmp"
chown -R "$member:$member" "$disk" "$work/mine"

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
chmod 644 "\$XAUTHORITY"
disk="$disk"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルのセーブできませんでした。(-321)" "$work/message.png"
mv_start_program setpriv --reuid=$member --regid=$member --clear-groups env HOME="$work/mine" \
  "$work/bin/$(basename "$program")" "$work/mine/picture.bmp"
mv_focus picture.bmp

# fill_until BLOCKS: fills the disk until exactly BLOCKS blocks are free.
fill_until() {
  local free i=0
  free=\$(stat -f -c %a "\$disk")
  if [ \$free -gt \$((\$1 + 32)) ]; then head -c \$(((free - \$1 - 32) * 1024)) /dev/zero >"\$disk/filler"; fi
  while free=\$(stat -f -c %a "\$disk"); [ \$free -gt \$1 ]; do
    head -c 1024 /dev/zero >"\$disk/filler\$i"
    i=\$((i + 1))
    [ \$(stat -f -c %a "\$disk") -lt \$free ] || mv_fail "the disk takes no more files"
  done
  [ \$free -ne \$((\$1 - 1)) ] || rm "\$disk/filler0"
  [ "\$(stat -f -c %a "\$disk")" = "\$1" ] || mv_fail "could not leave \$1 blocks free"
}

# writing: true while the program holds old.bmp open (it writes it in place).
writing() { ls -l "/proc/\$mv_program_pid/fd" 2>/dev/null | grep -qF "\$disk/old.bmp"; }

# The whole picture as the program writes it, on a disk with room.
mv_save_as "$work/mine/whole.bmp"
mv_wait_visible "MovraⅢ - $work/mine/whole.bmp\\\$" >/dev/null || mv_fail "the save to whole.bmp did not end"
size=\$(stat -c %s "$work/mine/whole.bmp")
need=\$(((size + 1023) / 1024 - 1))  # beyond the old picture's block, as data
refused=0 saved=0
for free in \$(seq \$((need - 2)) \$((need + 2))); do
  rm -f "\$disk"/filler*
  cat "$work/old.bmp" >"\$disk/old.bmp"
  touch -d "2001-01-01 00:00:00" "\$disk/old.bmp"
  fill_until \$free
  before=\$(stat -c %y "\$disk/old.bmp")
  mv_save_as "\$disk/old.bmp"
  outcome=""
  for i in \$(seq 1 240); do
    if xdotool search --onlyvisible --name "^MovraⅢ\\\$" >/dev/null 2>&1; then outcome=refused; break; fi
    if cmp -s "$work/mine/whole.bmp" "\$disk/old.bmp" && ! writing; then outcome=saved; break; fi
    sleep 0.25
  done
  case \$outcome in
    refused)
      mv_wait_for_picture "$work/message.png"
      xdotool key Return
      mv_wait_closed "^MovraⅢ\\\$"
      cmp "$work/old.bmp" "\$disk/old.bmp" || mv_fail "with \$free blocks free a part of the new picture replaced the old one"
      [ "\$(stat -c %y "\$disk/old.bmp")" = "\$before" ] || mv_fail "with \$free blocks free a refused save moved the time"
      refused=\$((refused + 1))
      ;;
    saved)
      saved=\$((saved + 1))
      ;;
    *) mv_fail "with \$free blocks free the save neither ended nor was refused" ;;
  esac
  cmp -s "\$disk/old.bmp" "\$disk/other.bmp" && [ "\$(stat -c %h "\$disk/old.bmp")" = 2 ] ||
    mv_fail "with \$free blocks free the two names no longer show one file"
  echo "\$free blocks free: \$outcome"
done
[ \$refused -gt 0 ] && [ \$saved -gt 0 ] || mv_fail "the levels did not span a refusal and a save"
SH
mv_xvfb_run "$work/run.sh"
