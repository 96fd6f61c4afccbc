#!/usr/bin/env bash
# A person types a kernel with Tab between its cells and goes on to OK with
# Tab: movra32 opens a gray image on a virtual X server; the keyboard opens
# the custom-kernel dialog (Alt+P, G, C), picks 3 x 3 (Alt+S, Home), goes
# into the grid (Alt+G) and types 0 0 0 / 0 2 0 / 0 0 0 with Tab after each
# cell. Tab after the last cell leaves the grid for the fill box; eleven
# presses more pass the fill and file buttons, the size, the corrections,
# the border choice and the post-processing to OK, and Space presses it.
# The screen must then show the image doubled, pixel for pixel, inside the
# one-pixel border that the border method decides. Had Tab wrapped round
# the grid, the presses would have stayed in its cells and Space would have
# pressed nothing. Skipped without Xvfb or xdotool.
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
gray = ((x * 3 + y * 2) % 128).astype(np.uint8)  # doubled, still within 8 bits
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(2 * gray[1:-1, 1:-1]).save(sys.argv[2])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
dialog="カスタムフィルタ オプション"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p g c "\$dialog" >/dev/null
sleep 0.3
xdotool key alt+s Home; sleep 0.3   # 3 x 3
xdotool key alt+g; sleep 0.3        # the first cell
for v in 0 0 0 0 2 0 0 0 0; do xdotool type \$v; sleep 0.1; xdotool key Tab; sleep 0.2; done
xdotool key --delay 80 \$(printf 'Tab %.0s' \$(seq 1 11)); sleep 0.3
xdotool key space
mv_wait_closed "\$dialog"
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
