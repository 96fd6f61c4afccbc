#!/usr/bin/env bash
# A person who is not root saves a 512x512 colour picture with 名前を付けて保存
# over old.bmp, a picture of the same size that is black but for its last
# rows, copied with its black rows left as holes (cp --sparse=always) and
# also named other.bmp, on a 4 MiB ext2 disk with 1 KiB blocks (which cannot
# reserve space), answering Yes to the overwrite question. With 0, 100 and
# 300 blocks free each save says "ファイルのセーブできませんでした。(-321)" and
# nothing more, and leaves the old picture under both names with its
# access and modification times; once the disk has room the same save
# writes the whole new picture under both names. Skipped without Xvfb,
# xdotool, setpriv, mkfs.ext2 or a loop-mounted disk of the test's own
# (root, in a mount namespace of its own).
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/small_disk.sh"
mv_private_mounts "$0" "$@"
source "$support/xvfb_session.sh"
for tool in setpriv mkfs.ext2 truncate cp; do
  command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
member=4245
mv_xvfb_prepare "$program"
chmod 755 "$work"
disk=$work/disk
mkdir "$work/mine"
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mv_small_ext2 4M "$disk"
/usr/bin/python3 - "$work/mine/picture.bmp" "$work/old.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:512, 0:512]
rgb = np.stack([(x + y) % 256, (2 * x) % 256, (3 * y) % 256], axis=-1).astype(np.uint8)
Image.fromarray(rgb).save(sys.argv[1])
old = np.zeros((512, 512, 3), np.uint8)
old[500:] = 90
Image.fromarray(old).save(sys.argv[2])
PY
cp --sparse=always "$work/old.bmp" "$disk/old.bmp"
[ "$(stat -c %b "$disk/old.bmp")" -lt 200 ] || { echo "the old picture has no holes here"; exit 77; }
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
mv_save_as "$work/mine/whole.bmp"
mv_wait_visible "MovraⅢ - $work/mine/whole.bmp\\\$" >/dev/null || mv_fail "the save to whole.bmp did not end"

for free in 0 100 300; do
  rm -f "\$disk"/filler*
  touch -d "2001-01-01 00:00:00" "\$disk/old.bmp"
  mv_fill_until "\$disk" \$free
  before=\$(stat -c '%x %y' "\$disk/old.bmp")
  mv_save_as "\$disk/old.bmp"
  mv_wait_visible "^MovraⅢ\\\$" 60 >/dev/null || mv_fail "with \$free blocks free the save was not refused"
  mv_wait_for_picture "$work/message.png"
  xdotool key Return
  mv_wait_closed "^MovraⅢ\\\$"
  # The times before the bytes: reading them may move the access time.
  [ "\$(stat -c '%x %y' "\$disk/old.bmp")" = "\$before" ] ||
    mv_fail "with \$free blocks free a refused save moved the times"
  cmp "$work/old.bmp" "\$disk/old.bmp" || mv_fail "with \$free blocks free the old picture changed"
  cmp "$work/old.bmp" "\$disk/other.bmp" || mv_fail "with \$free blocks free the other name changed"
  echo "\$free blocks free: refused"
done
rm -f "\$disk"/filler*
mv_save_as "\$disk/old.bmp"
mv_wait_visible "MovraⅢ - \$disk/old.bmp\\\$" >/dev/null || mv_fail "the save with room did not end"
cmp "$work/mine/whole.bmp" "\$disk/old.bmp" && cmp "$work/mine/whole.bmp" "\$disk/other.bmp" ||
  mv_fail "with room the whole new picture is not under both names"
SH
mv_xvfb_run "$work/run.sh"
