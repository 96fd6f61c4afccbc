#!/usr/bin/env bash
# A person converts a gray image to 16 bits and looks twice first: movra32
# opens an 8-bit gray image on a virtual X server; the keyboard opens the
# 16-bit conversion from its menu (Alt+P, M, 1), picks the table method
# (Alt+M, Down, Down), inverts the table (Alt+I), previews twice (Alt+P) and
# presses Enter. The program must still run and show the converted image
# (inverted through the 16-bit table), with another image type in the
# status bar; Ctrl+Z must then bring back the picture and the status bar of
# the 8-bit image. The previews must show the converted image too.
# Skipped without Xvfb or xdotool.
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
# The status bar (the lowest rows of the main window) as a picture.
status_bar() {
  local w=\$1 out=\$2
  import -window root "$work/root.png"
  eval "\$(xdotool getwindowgeometry --shell "\$w")"
  /usr/bin/python3 - "$work/root.png" "\$out" "\$X" "\$Y" "\$WIDTH" "\$HEIGHT" <<'PY'
import sys
from PIL import Image
shot, out = sys.argv[1], sys.argv[2]
x, y, w, h = map(int, sys.argv[3:7])
Image.open(shot).crop((x, y + h - 22, x + w, y + h)).save(out)
PY
}
same_picture() {
  /usr/bin/python3 -c 'import sys; from PIL import Image, ImageChops; sys.exit(ImageChops.difference(Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")).getbbox() is not None)' "\$1" "\$2"
}
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool mousemove 0 0
main=\$(mv_wait_visible "img.bmp")
mv_wait_for_picture "$work/img.bmp"
status_bar "\$main" "$work/status8.png"
xdotool key alt+p; sleep 0.3; xdotool key m; sleep 0.3; xdotool key 1
dialog=\$(mv_wait_visible "階調変換 オプション")
xdotool windowmove "\$dialog" 560 0  # off the picture, which the previews change
xdotool windowfocus --sync "\$dialog"
sleep 0.3
xdotool key alt+m; sleep 0.2; xdotool key Down; sleep 0.2; xdotool key Down; sleep 0.3
xdotool key alt+i; sleep 0.3
xdotool key alt+p
mv_wait_for_picture "$work/want.png"
xdotool key alt+p; sleep 0.5
xdotool key Return
mv_wait_closed "階調変換 オプション"
sleep 0.5
kill -0 \$mv_program_pid || { echo "the program ended after OK"; exit 1; }
mv_wait_for_picture "$work/want.png"
status_bar "\$main" "$work/status16.png"
if same_picture "$work/status8.png" "$work/status16.png"; then echo "the status bar still shows the 8-bit image"; exit 1; fi
cp "$work/shot.png" "$work/after_ok.png"
xdotool windowfocus --sync "\$main"
xdotool key ctrl+z
mv_wait_for_picture "$work/img.bmp"
sleep 0.3
status_bar "\$main" "$work/status_undo.png"
same_picture "$work/status8.png" "$work/status_undo.png" || { echo "undo left another status bar"; exit 1; }
kill -0 \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
