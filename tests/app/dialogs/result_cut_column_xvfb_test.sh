#!/usr/bin/env bash
# A person reads the feature result sideways: movra32 opens a gray image on
# a virtual X server; Alt+S, C and Enter measure every feature, and End goes
# to the last of the 22 columns. Then the window is widened to 700 and to
# 1590 pixels, the wheel scrolls the grid back column by column and the
# scroll bar's thumb is dragged to two places. At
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
result=\$(mv_measure_features img.bmp)
xdotool windowmove "\$result" 20 20
mv_settled_shot "\$result" opened
# thumb PICTURE: the middle of the horizontal scroll bar's thumb in the
# picture of the window: the groove is the widest flat band of its grey in
# the lower half; its thumb, the longest run of another colour along it
# between the arrow buttons.
thumb() {
  /usr/bin/python3 - "\$1" <<'PY'
import sys
import numpy as np
from PIL import Image
red = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)[..., 0]
height, width = red.shape
groove = 230
counts = (red[height // 2:] == groove).sum(axis=1)
rows = np.nonzero(counts >= 0.9 * counts.max())[0] + height // 2
y = int(rows[len(rows) // 2])
other = np.concatenate(([False], red[y, 20:width - 40] != groove, [False]))
edges = np.flatnonzero(np.diff(other.astype(int)))
starts, ends = edges[0::2], edges[1::2]
longest = int(np.argmax(ends - starts))
print(20 + (starts[longest] + ends[longest]) // 2, y)
PY
}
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
  # The scroll bar's thumb dragged to a quarter and to three quarters of
  # the window's width.
  for quarter in 1 3; do
    read -r x y < <(thumb "$work/\$previous.ppm")
    xdotool mousemove --window "\$result" \$x \$y mousedown 1 sleep 0.2 \
      mousemove --window "\$result" \$(((x + width * quarter / 4) / 2)) \$y sleep 0.2 \
      mousemove --window "\$result" \$((width * quarter / 4)) \$y sleep 0.2 mouseup 1
    mv_settled_shot "\$result" w\$width-drag\$quarter \$previous
    previous=w\$width-drag\$quarter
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
if checked < 13:
    sys.exit("only %d pictures were checked" % checked)
print("%d pictures: right of the fixed column every column showed whole" % checked)
PY
