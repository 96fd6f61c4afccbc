#!/usr/bin/env bash
# A person's way through the resize dialog, a beta function: with the beta
# option on in the program INI, movra32 opens a gray image on a virtual X
# server; the keyboard opens リサイズ from the size and rotation menu (Alt+P,
# G, Enter, S), moves to the factor box (Alt+T), types 0 and presses Enter:
# the dialog refuses the zero factor and stays open. Enter closes the
# message; the factor -1 and Enter then mirror the image left to right,
# which the screen must show pixel for pixel. Skipped without Xvfb or
# xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_beta_on
/usr/bin/python3 - "$work/img.bmp" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 5 + y * 3 + (x * y) % 7) % 256).astype(np.uint8)
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(gray[:, ::-1]).save(sys.argv[2])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
# G selects the first of the two G items; Enter opens its sub-menu.
mv_keys_until_visible img.bmp alt+p g Return s "リサイズ オプション" >/dev/null
xdotool key alt+t ctrl+a; xdotool type 0; xdotool key Return
mv_wait_visible "^MovraⅢ\$" >/dev/null || mv_fail "no message for the zero factor"
xdotool key Return
mv_wait_closed "^MovraⅢ\$"
mv_focus "リサイズ オプション"
xdotool key alt+t ctrl+a; xdotool type -- -1; xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
