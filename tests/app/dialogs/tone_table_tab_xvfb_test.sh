#!/usr/bin/env bash
# A person reaches the tone table's buttons with Tab alone: movra32 opens a
# gray image on a virtual X server; the keyboard opens the tone-correction
# dialog (Alt+P, C, C), picks the table method (Alt+M, Down, Down), goes
# into the table (Alt+A), tabs past it and the fill box and set and
# expression buttons to 反転 (Tab four times), presses it with Space, and
# ends the dialog with Enter from the method choice. The screen must then
# show the image inverted, pixel for pixel. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/want.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p c c "色調補正 オプション" >/dev/null
sleep 0.3
xdotool key alt+m; sleep 0.2; xdotool key Down; sleep 0.2; xdotool key Down; sleep 0.3
xdotool key alt+a; sleep 0.3
for i in 1 2 3 4; do xdotool key Tab; sleep 0.2; done
xdotool key space; sleep 0.5
xdotool key alt+m; sleep 0.2
xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
