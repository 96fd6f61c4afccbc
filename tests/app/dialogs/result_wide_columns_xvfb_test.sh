#!/usr/bin/env bash
# A person widens the feature result's columns with the mouse: movra32
# opens a gray image on a virtual X server; Alt+S, C and Enter measure
# every feature into a window 560 pixels wide, and End goes to the last
# column, 傾き(重心). Its header edge is dragged 620 pixels to the right,
# far past the window: Home, End must then show the column whole with its
# value in view. Then the edge of the fixed column (画素値) is dragged past
# the window's right edge, to x 650: End must still show the last value
# whole beside the fixed column, and the fixed column's edge must stay in
# the window, where a drag takes it back to x 100. Skipped without Xvfb or
# xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
rm -f "$work/bin/movra32.ini"  # every feature ticked, the window at 560 x 420
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
# where.py SHOT WHAT: a place in the picture SHOT.ppm, "X Y": the right
# edge of the current cell's column (WHAT edge) or the fixed column's edge
# (WHAT fixed), both at the height of the header, which stands right above
# the first row shown.
cat > "$work/where.py" <<PY
import sys
sys.path.insert(0, "$support")
import grid_shot
picture = grid_shot.shot("$work", sys.argv[1])
cell = grid_shot.current_cell(picture)
top = grid_shot.first_whole_cell(picture, cell, False, grid_shot.WHITE, "the grid")
if sys.argv[2] == "edge":
    x = cell[3] + 1
else:
    x = grid_shot.first_whole_cell(picture, cell, True, grid_shot.WHITE, "beside the fixed column") - 1
print(x, top - 6)
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
result=\$(mv_measure_features img.bmp)
xdotool windowmove "\$result" 20 20
# drag SHOT WHAT X: drags the place that where.py finds to X.
drag() {
  read -r x y < <(/usr/bin/python3 "$work/where.py" "\$1" "\$2")
  xdotool mousemove --window "\$result" \$x \$y mousedown 1 sleep 0.2 \
    mousemove --window "\$result" \$(((x + \$3) / 2)) \$y sleep 0.2 \
    mousemove --window "\$result" \$3 \$y sleep 0.2 mouseup 1
}
mv_settled_shot "\$result" opened
xdotool key End
mv_settled_shot "\$result" end opened
read -r x y < <(/usr/bin/python3 "$work/where.py" end edge)
drag end edge \$((x + 620))
mv_settled_shot "\$result" wide end
xdotool key Home
mv_settled_shot "\$result" wide-home wide
xdotool key End
mv_settled_shot "\$result" wide-end wide-home
drag wide-end fixed 650
mv_settled_shot "\$result" fixed wide-end
xdotool key Home
mv_settled_shot "\$result" fixed-home fixed
xdotool key End
mv_settled_shot "\$result" fixed-end fixed-home
drag fixed-end fixed 100
mv_settled_shot "\$result" back fixed-end
SH
mv_xvfb_run "$work/run.sh" 1700x900
/usr/bin/python3 - "$support" "$work" <<'PY'
import sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import grid_shot


def value_in_view(name):
    """The current cell of NAME (the last column after End) shows whole
    beside the fixed column, its value inside it; returns the fixed
    column's edge."""
    picture = grid_shot.shot(sys.argv[2], name)
    top, bottom, left, right = grid_shot.current_cell(picture)
    inside = picture[top:bottom + 1, left:right + 1]
    text = inside.max(axis=-1) - inside.min(axis=-1) <= 60
    if text.sum() < 10:
        sys.exit("%s: the current cell of 傾き(重心) shows no value: it lies out of view" % name)
    if not np.array_equal(picture[top:bottom + 1, right + 1], picture[top:bottom + 1, left - 1]):
        sys.exit("%s: the current cell of 傾き(重心) runs past the grid's edge" % name)
    edge = grid_shot.first_whole_cell(picture, (top, bottom, left, right), True, grid_shot.WHITE,
                                      name + ", beside the fixed column") - 1
    if edge >= picture.shape[1] - 20:
        sys.exit("%s: the fixed column's edge lies at %d, outside the grid" % (name, edge))
    return edge


opened = grid_shot.current_cell(grid_shot.shot(sys.argv[2], "opened"))[2] - 1
value_in_view("wide-end")
edge = value_in_view("fixed-end")
if edge < opened + 100:
    sys.exit("the fixed column did not widen when its edge was dragged (edge %d, first %d)" % (edge, opened))
back = grid_shot.shot(sys.argv[2], "back")
start = grid_shot.first_whole_cell(back, grid_shot.current_cell(back), True, grid_shot.WHITE, "back")
if abs(start - 1 - 100) > 2:
    sys.exit("the fixed column's edge, dragged back to x 100, stands at %d" % (start - 1))
print("the widened columns kept the last value in view, and the fixed column's edge in the window")
PY
