#!/usr/bin/env bash
# A person who is not root, a member of a group they share with another
# user, opens an image on a virtual X server and saves it three times with
# 名前を付けて保存, answering Yes to each overwrite question:
# - over one.bmp, the other user's file (0664) in their shared folder (2775),
#   which is also named two.bmp: both names show the picture, and the file
#   keeps its owner, group, permissions and its two names;
# - over a file of their own with a name of 250 bytes (82 Japanese
#   characters and ".bmp"), in a folder of theirs that is read-only (0555);
# - to a new name of 250 bytes in a folder of theirs.
# Nothing else is left in any of the folders. Skipped without Xvfb, xdotool,
# xclip or setpriv, or when the test cannot give up root.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
command -v setpriv >/dev/null || { echo "setpriv missing"; exit 77; }
command -v xclip >/dev/null || { echo "xclip missing"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "not root: cannot run as another user"; exit 77; }
owner=4242 group=4243 member=4244
mv_xvfb_prepare "$program"
chmod 755 "$work"
mkdir "$work/shared" "$work/mine" "$work/fresh" "$work/home"
mv_gray_ramp "$work/img.bmp" "$work/inverse.png"
chmod 644 "$work/img.bmp"
printf 'old' > "$work/shared/one.bmp"
ln "$work/shared/one.bmp" "$work/shared/two.bmp"
chown "$owner:$group" "$work/shared" "$work/shared/one.bmp"
chmod 2775 "$work/shared"
chmod 664 "$work/shared/one.bmp"
existing=$(printf '既%.0s' $(seq 82)).bmp
new=$(printf '新%.0s' $(seq 82)).bmp
[ "$(printf %s "$existing" | wc -c)" = 250 ] && [ "$(printf %s "$new" | wc -c)" = 250 ]
printf 'old' > "$work/mine/$existing"
chmod 644 "$work/mine/$existing"
chown -R "$member:$group" "$work/mine" "$work/fresh" "$work/home"
chmod 555 "$work/mine"

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
chmod 644 "\$XAUTHORITY"
mv_start_program setpriv --reuid=$member --regid=$group --groups=$group env HOME="$work/home" \
  "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_focus img.bmp
# save_as PATH: 名前を付けて保存 to PATH, and the window named after the file.
save_as() {
  mv_save_as "\$1"
  mv_wait_visible "MovraⅢ - \$1\\\$" >/dev/null || mv_fail "the save to \$1 did not end"
}
save_as "$work/shared/one.bmp"
save_as "$work/mine/$existing"
save_as "$work/fresh/$new"
SH
mv_xvfb_run "$work/run.sh"

/usr/bin/python3 - "$work" "$existing" "$new" "$owner" "$group" "$member" <<'PY'
import os
import sys
import numpy as np
from PIL import Image
work, existing, new = sys.argv[1:4]
owner, group, member = map(int, sys.argv[4:7])
want = np.asarray(Image.open(os.path.join(work, "img.bmp")).convert("L"))
def shows_picture(path):
    return np.array_equal(np.asarray(Image.open(path).convert("L")), want)
def listing(folder):
    return sorted(os.listdir(os.path.join(work, folder)))
one, two = (os.path.join(work, "shared", n) for n in ("one.bmp", "two.bmp"))
assert listing("shared") == ["one.bmp", "two.bmp"], listing("shared")
assert shows_picture(one) and shows_picture(two), "a name of the shared file lacks the picture"
s = os.stat(one)
assert os.stat(two).st_ino == s.st_ino and s.st_nlink == 2, "the two names are no longer one file"
assert (s.st_uid, s.st_gid, s.st_mode & 0o7777) == (owner, group, 0o664), (s.st_uid, s.st_gid, oct(s.st_mode))
assert listing("mine") == [existing], listing("mine")
assert shows_picture(os.path.join(work, "mine", existing)), "the long name was not saved over"
assert listing("fresh") == [new], listing("fresh")
assert shows_picture(os.path.join(work, "fresh", new)), "the new long name lacks the picture"
print("both names, the owner and the long names hold the picture")
PY
