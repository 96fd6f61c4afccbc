#!/usr/bin/env bash
# A person reaches the gray filters by keyboard with the beta functions on,
# where サイズ・回転(&G) and グレースケール用フィルタ(&G) share G in 前処理:
# Alt+P, G, G selects the gray filters, Enter opens them, M runs the median
# filter's dialog and Enter is OK. The screen must then show the image
# median-filtered, pixel for pixel (had the first G opened the geometry
# menu, the keys would have run something else). Skipped without Xvfb
# or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_beta_on
/usr/bin/python3 - "$work/img.bmp" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
from scipy.ndimage import median_filter
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 37 + y * 101 + (x * y) % 7 * 29) % 256).astype(np.uint8)
want = gray.copy()
# 3 x 3 median inside; the border of one pixel keeps the source (border method 0).
want[1:-1, 1:-1] = median_filter(gray, size=3)[1:-1, 1:-1]
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(want).save(sys.argv[2])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p g g Return m "中間値フィルタ オプション" >/dev/null
xdotool key Return
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
