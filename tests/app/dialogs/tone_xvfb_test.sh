#!/usr/bin/env bash
# A person's way through the tone-correction dialog: movra32 opens a gray
# image on a virtual X server; the keyboard opens the dialog from its menu
# (Alt+P, C, C), picks the table method (Alt+M, Down, Down), inverts the
# table (Alt+I) and presses Enter. The screen must then show the image
# inverted, pixel for pixel. Skipped without Xvfb or xdotool.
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
xdotool key alt+i; sleep 0.5
xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
