#!/usr/bin/env bash
# A person moves a radio group's choice with Tab and the arrow keys: movra32
# opens a gray image on a virtual X server. In the binarisation dialog
# (Alt+P, M, M) the threshold becomes 60 and the rule "しきい値と等しい値を黒
# にする" (Alt+D, Right, Down); Enter, then Ctrl+Z. The dialog opens again
# with that rule chosen; from the threshold (Alt+T, Tab) one Tab enters the
# rules on the chosen one, Up moves the choice to "しきい値以上の値を黒にする"
# and Enter ends the dialog. The screen must then show every value from 60
# up black and the rest white, pixel for pixel. Skipped without Xvfb or
# xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
/usr/bin/python3 - "$work/img.bmp" "$work/img.png" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 3 + y * 2) % 256).astype(np.uint8)
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(gray).save(sys.argv[2])
Image.fromarray(np.where(gray >= 60, 0, 255).astype(np.uint8)).save(sys.argv[3])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p m m "白黒2値化 オプション" >/dev/null
xdotool key alt+t; sleep 0.2; xdotool key Tab; sleep 0.2
xdotool key ctrl+a; xdotool type 60; sleep 0.2
xdotool key alt+d; sleep 0.2; xdotool key Right; sleep 0.2; xdotool key Down; sleep 0.2
xdotool key Return
mv_wait_closed "白黒2値化 オプション"
mv_focus img.bmp
xdotool key ctrl+z
mv_wait_for_picture "$work/img.png"
mv_keys_until_visible img.bmp alt+p m m "白黒2値化 オプション" >/dev/null
xdotool key alt+t; sleep 0.2; xdotool key Tab; sleep 0.2
xdotool key Tab; sleep 0.2; xdotool key Up; sleep 0.3
xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
