#!/usr/bin/env bash
# A person's way through the binarisation dialog: movra32 opens a gray
# image on a virtual X server; the keyboard opens the dialog from its menu
# (Alt+P, M, M), moves to the threshold box (Alt+T, Tab), types 60 and
# presses Enter. The screen must then show the image binarised at 60, pixel
# for pixel. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
/usr/bin/python3 - "$work/img.bmp" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 3 + y * 2) % 256).astype(np.uint8)
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(np.where(gray >= 60, 255, 0).astype(np.uint8)).save(sys.argv[2])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p m m "白黒2値化 オプション" >/dev/null
xdotool key alt+t; sleep 0.2; xdotool key Tab; sleep 0.2
xdotool key ctrl+a; xdotool type 60; sleep 0.2; xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
