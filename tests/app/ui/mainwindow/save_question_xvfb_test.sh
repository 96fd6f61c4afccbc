#!/usr/bin/env bash
# A person inverts an image (Ctrl+Shift+I) and closes the main window, as a
# window manager's close button does, on a virtual X server: the
# save-changes question comes; Enter takes its default, Cancel, and the
# program stays with the inverted image. Closed again and answered No, the
# program ends and the file is as it was. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/want.png"
cp "$work/img.bmp" "$work/written.bmp"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool key ctrl+shift+i
mv_wait_for_picture "$work/want.png"

mv_close_window "img.bmp"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "closed without the question"; exit 1; }
sleep 0.3
import -window root "$work/question.png"
xdotool key Return
mv_wait_closed "^MovraⅢ\$"
sleep 0.5
[ -n "\$(xdotool search --onlyvisible --name img.bmp)" ] || { echo "Cancel did not keep the program"; exit 1; }
mv_wait_for_picture "$work/want.png"

mv_close_window "img.bmp"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "no question the second time"; exit 1; }
xdotool key n
mv_wait_closed "img.bmp"
wait \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
cmp "$work/img.bmp" "$work/written.bmp"
