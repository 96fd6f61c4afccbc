#!/usr/bin/env bash
# A person reads the feature result by keyboard: movra32 opens a gray image
# on a virtual X server; Alt+S, C opens the feature options (all twelve
# ticked, as the program starts without settings) and Enter runs the
# measurement. The result window must open with the keyboard in its grid:
# the first Down moves the current cell (the highlighted cell) one row down,
# where on a check box it would only move the focus. Then End goes to the
# last of the 22 columns: the grid scrolls sideways, and the strip of the
# fixed column (画素値 and the row numbers) must show exactly as before;
# the header draws the edge between 画素値 and 面積. Then the window is made
# 452 and 430 pixels high and Ctrl+End goes to the last row: the top row
# shown must stand whole right below the header, in the grid and in the
# fixed column, and the last row whole above the scroll bar.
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
xdotool windowsize "\$result" 560 452
xdotool key ctrl+End
mv_settled_shot "\$result" h452 end
xdotool windowsize "\$result" 560 430
xdotool key ctrl+Home ctrl+End
mv_settled_shot "\$result" h430 h452
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$support" "$work" <<'PY'
import sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import grid_shot
from grid_shot import WHITE, current_cell, edge_line, first_whole_cell


def shot(name):
    return grid_shot.shot(sys.argv[2], name)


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
# The header's edge after the fixed column, as after 面積 (the current
# cell's column when the window opened), a few rows above the first row.
rows = slice(top0 - 8, top0 - 3)
if not edge_line(opened, current_cell(opened)[3] + 1, rows):
    sys.exit("the header shows no edge after 面積 either: the picture is not the one expected")
if not edge_line(opened, left0 - 1, rows):
    sys.exit("the header shows no edge between the fixed column (画素値) and 面積")
for name in ("h452", "h430"):
    last = shot(name)
    cell = current_cell(last)
    top, bottom, left, right = cell
    y = first_whole_cell(last, cell, False, WHITE, name + ", the grid")
    # Column 0's cells have the button face; left of their numbers it shows.
    fixed = (top, bottom, 3, 10)
    y_fixed = first_whole_cell(last, fixed, False, last[top + 1, 3], name + ", the fixed column")
    if y_fixed != y:
        sys.exit("%s: the fixed column's top row starts at %d, the grid's at %d" % (name, y_fixed, y))
    if not np.array_equal(last[bottom + 1, left:right + 1], last[top - 1, left:right + 1]):
        sys.exit("%s: the last row, current after Ctrl+End, is cut at the bottom" % name)
print("the grid opened with the keyboard, End kept the fixed column in view, its header edge shows, and "
      "after Ctrl+End at 452 and 430 pixels the top and last rows showed whole")
PY
