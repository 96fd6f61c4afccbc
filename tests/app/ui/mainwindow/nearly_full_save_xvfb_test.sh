#!/usr/bin/env bash
# A person who is not root saves a 300x200 colour picture with 名前を付けて保存
# over old.bmp (654 bytes, which also has the name other.bmp) on a nearly
# full disk whose file system cannot reserve space (ext2 with 1 KiB blocks),
# answering Yes to the overwrite question, with a few blocks more or less
# free than the picture needs. Each save leaves the old picture under both
# names, with its access and modification times, and says "ファイルのセーブできませんでした。
# (-321)", or saves the whole new picture under both names: never a part of
# it. Skipped without Xvfb, xdotool, setpriv, mkfs.ext2 or a loop-mounted
# disk of the test's own (root, in a mount namespace of its own).
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/small_disk.sh"
mv_private_mounts "$0" "$@"
source "$support/xvfb_session.sh"
for tool in setpriv mkfs.ext2 truncate; do
  command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
member=4244
mv_xvfb_prepare "$program"
chmod 755 "$work"
disk=$work/disk
mkdir "$work/mine"
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mv_small_ext2 1M "$disk"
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
source "$support/small_disk.sh"
chmod 644 "\$XAUTHORITY"
disk="$disk"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルのセーブできませんでした。(-321)" "$work/message.png"
mv_start_program setpriv --reuid=$member --regid=$member --clear-groups env HOME="$work/mine" \
  "$work/bin/$(basename "$program")" "$work/mine/picture.bmp"
mv_focus picture.bmp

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
  mv_fill_until "\$disk" \$free
  before=\$(stat -c '%x %y' "\$disk/old.bmp")
  mv_save_as "\$disk/old.bmp"
  outcome=""
  # Told by the file's length, not its bytes: a read would move its access
  # time, which a refusal must leave as it was.
  for i in \$(seq 1 240); do
    if xdotool search --onlyvisible --name "^MovraⅢ\\\$" >/dev/null 2>&1; then outcome=refused; break; fi
    if [ "\$(stat -c %s "\$disk/old.bmp")" = "\$size" ] && ! writing; then outcome=saved; break; fi
    sleep 0.25
  done
  case \$outcome in
    refused)
      mv_wait_for_picture "$work/message.png"
      xdotool key Return
      mv_wait_closed "^MovraⅢ\\\$"
      # The times before the bytes: reading them may move the access time.
      [ "\$(stat -c '%x %y' "\$disk/old.bmp")" = "\$before" ] ||
        mv_fail "with \$free blocks free a refused save moved the times"
      cmp "$work/old.bmp" "\$disk/old.bmp" || mv_fail "with \$free blocks free a part of the new picture replaced the old one"
      refused=\$((refused + 1))
      ;;
    saved)
      cmp "$work/mine/whole.bmp" "\$disk/old.bmp" ||
        mv_fail "with \$free blocks free a part of the new picture was saved"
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
