#!/usr/bin/env bash
# A person reads the feature result sideways: movra32 opens a gray image on
# a virtual X server; Alt+S, C and Enter measure every feature, and End goes
# to the last of the 22 columns. Then the window is widened to 700 and to
# 1590 pixels, and the wheel scrolls the grid back column by column. At
# every step the column right of the fixed column (画素値) must show whole:
# between the fixed column's right grid line and the next one lies a whole
# column of the grid (80 or 120 pixels), never a part of one whose leading
# digits stand under the fixed column. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
# No settings: the options start with every feature ticked, and the result
# window opens at its designed size.
rm -f "$work/bin/movra32.ini"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+s c "特徴量計測 オプション" >/dev/null
sleep 0.3
xdotool key Return
result=\$(mv_wait_visible "画像解析結果") || mv_fail "no result window after the measurement"
xdotool windowmove "\$result" 20 20
mv_settled_shot "\$result" opened
xdotool key End
mv_settled_shot "\$result" end opened
previous=end
for width in 700 1590; do
  xdotool windowsize "\$result" \$width 420
  mv_settled_shot "\$result" w\$width \$previous
  previous=w\$width
  # The wheel's sideways buttons (6: left) over the grid's middle.
  for step in 1 2 3; do
    xdotool mousemove --window "\$result" \$((width / 2)) 200 click 6
    mv_settled_shot "\$result" w\$width-left\$step \$previous
    previous=w\$width-left\$step
  done
done
SH
mv_xvfb_run "$work/run.sh" 1700x900
/usr/bin/python3 - "$work" <<'PY'
import glob
import os
import sys
import numpy as np
from PIL import Image

WIDTHS = {80, 120}  # the feature columns' widths

def grid_lines(picture):
    # Vertical grid lines of the cells: pixel columns of one flat grey all
    # the way down a band of rows well inside the grid, in the colour of the
    # first such line right of the window's edge (the fixed column's right
    # line); the window's frame and the scroll bar have other greys.
    band = picture[120:300]
    flat = (band == band[0:1]).all(axis=(0, 2)) & (band[0].sum(axis=-1) < 3 * 250)
    xs = [int(x) for x in np.nonzero(flat)[0] if x >= 10]
    if not xs:
        return []
    colour = band[0, xs[0]]
    return [x for x in xs if (band[0, x] == colour).all()]

checked = 0
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.ppm"))):
    name = os.path.basename(path)[:-4]
    if name in ("last", "next"):
        continue
    picture = np.asarray(Image.open(path).convert("RGB")).astype(np.int32)
    lines = grid_lines(picture)
    # From the fixed column's right line on, each column up to the last
    # line must be a whole one.
    if len(lines) < 2:
        sys.exit("%s: no grid lines found (%s)" % (name, lines))
    gaps = np.diff(lines)
    if gaps[0] not in WIDTHS:
        sys.exit("%s: the column right of the fixed column (lines at %s) is %d pixels wide, not a whole column: "
                 "it stands partly under the fixed column" % (name, lines[:3], gaps[0]))
    bad = [int(g) for g in gaps if g not in WIDTHS]
    if bad:
        sys.exit("%s: columns of %s pixels between the grid lines %s" % (name, bad, lines))
    checked += 1
if checked < 9:
    sys.exit("only %d pictures were checked" % checked)
print("%d pictures: right of the fixed column every column showed whole" % checked)
PY
