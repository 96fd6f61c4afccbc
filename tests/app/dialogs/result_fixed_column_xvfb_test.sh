#!/usr/bin/env bash
# A person reads the feature result by keyboard: movra32 opens a gray image
# on a virtual X server; Alt+S, C opens the feature options (all twelve
# ticked, as the program starts without settings) and Enter runs the
# measurement. The result window must open with the keyboard in its grid:
# the first Down moves the current cell (the highlighted cell) one row down,
# where on a check box it would only move the focus. Then End goes to the
# last of the 22 columns: the grid scrolls sideways, and the strip of the
# fixed column (画素値 and the row numbers) must show exactly as before.
# Skipped without Xvfb or xdotool.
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
mv_settled_shot "\$result" opened
xdotool key Down
mv_settled_shot "\$result" down opened
xdotool key End
mv_settled_shot "\$result" end down
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$work" <<'PY'
import sys
import numpy as np
from PIL import Image
from scipy import ndimage

def shot(name):
    return np.asarray(Image.open("%s/%s.ppm" % (sys.argv[1], name)).convert("RGB")).astype(np.int32)

def current_cell(picture):
    # The current cell is the largest solid block of the selection colour
    # (a saturated one: the rest of the window is grey); a focus frame is a
    # line and no block. Its top, bottom, left and right.
    solid = ndimage.binary_erosion(picture.max(axis=-1) - picture.min(axis=-1) > 60, np.ones((5, 5), bool))
    labels, count = ndimage.label(solid)
    if count == 0:
        sys.exit("no current cell shows in the grid")
    ys, xs = np.nonzero(labels == 1 + np.argmax(ndimage.sum(solid, labels, range(1, count + 1))))
    return ys.min(), ys.max(), xs.min(), xs.max()

opened, down, end = shot("opened"), shot("down"), shot("end")
top0, _, left0, _ = current_cell(opened)
top1, bottom1, left1, _ = current_cell(down)
top2, _, left2, _ = current_cell(end)
if not (top1 > top0 and left1 == left0):
    sys.exit("the first Down did not move the current cell a row down (%d,%d -> %d,%d): the window did not "
             "open with the keyboard in its grid" % (left0, top0, left1, top1))
if not (top2 == top1 and left2 > left1):
    sys.exit("End did not take the current cell to the last column of its row")
# The strip of the fixed column (about 40 pixels from the left edge) from
# the top down to well above the horizontal scroll bar: its title and row
# numbers, the number of the current row among them.
strip = (slice(0, opened.shape[0] * 2 // 3), slice(0, 36))
if not np.array_equal(down[strip], end[strip]):
    rows = np.nonzero(np.any(down[strip] != end[strip], axis=(1, 2)))[0]
    sys.exit("the fixed column scrolled away at End (rows %d..%d of the strip changed)" % (rows[0], rows[-1]))
if not (down[strip][top1:bottom1 + 1].sum(axis=-1) < 300).any():
    sys.exit("no row number shows beside the current row")
print("the grid opened with the keyboard, and End kept the fixed column in view")
PY
