#!/usr/bin/env bash
# A person who is not root opens an image on a virtual X server and saves
# it with 名前を付けて保存 onto a file of theirs that is read-only (0444), in a
# folder they may write, answering Yes to the overwrite question: the save
# is refused with "ファイルのセーブできませんでした。(-321)" and the file stays
# as it was, read-only. Skipped without Xvfb, xdotool or setpriv, or when
# the test cannot give up root.
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
command -v setpriv >/dev/null || { echo "setpriv missing"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "not root: cannot run as another user"; exit 77; }
mv_xvfb_prepare "$program"
chmod 755 "$work"
mkdir "$work/imgs"
chmod 777 "$work/imgs"
mv_gray_ramp "$work/imgs/img.bmp" "$work/want.png"
printf 'old' > "$work/imgs/old.bmp"
chown 65534:65534 "$work/imgs/old.bmp"
chmod 444 "$work/imgs/old.bmp"
cp "$work/imgs/old.bmp" "$work/before.bmp"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
chmod 644 "\$XAUTHORITY"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルのセーブできませんでした。(-321)" "$work/message.png"
mv_start_program setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/imgs" \
  "$work/bin/$(basename "$program")" "$work/imgs/img.bmp"
mv_focus img.bmp
sleep 0.5
mv_keys_until_visible "img.bmp" alt+f a "保存" >/dev/null
sleep 0.5
xdotool type --delay 20 "$work/imgs/old.bmp"
xdotool key Return
mv_wait_visible "^MovraⅢ\\\$" >/dev/null || mv_fail "no overwrite question"
sleep 0.3
xdotool key y
mv_wait_for_picture "$work/message.png"
if [ -n "\${MV_XVFB_SHOT:-}" ]; then cp "$work/shot.png" "\$MV_XVFB_SHOT"; fi
xdotool key Return
SH
mv_xvfb_run "$work/run.sh"
cmp "$work/imgs/old.bmp" "$work/before.bmp"
[ "$(stat -c %a "$work/imgs/old.bmp")" = 444 ] || { echo "the file lost its permissions"; exit 1; }
