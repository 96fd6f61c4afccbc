#!/usr/bin/env bash
# A person reads a large kernel to its last cell: movra32 opens a gray
# image on a virtual X server; the keyboard opens the custom-kernel dialog
# (Alt+P, G, C), picks 51 x 51 (Alt+S, End), sets every cell to -123 (Shift+Tab
# to the fill box, -123, Alt+T), goes back into the grid (Shift+Tab twice
# from the fill button) and presses Ctrl+Home, then Ctrl+End. Every cell
# then holds -123, so along the current cell's row every whole cell shows
# the same picture: from the current cell to the row header, the grid lines
# must stand one cell apart, and the first column shown must start right at
# the row header's edge, whole, its minus sign in view; up the current
# cell's column, the first row likewise right below the column header.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
dialog=\$(mv_kernel_dialog_51 img.bmp)
mv_kernel_fill -123
mv_settled_shot "\$dialog" filled
xdotool key shift+Tab shift+Tab ctrl+Home   # the grid's first cell
mv_settled_shot "\$dialog" first filled
xdotool key ctrl+End
mv_settled_shot "\$dialog" last first
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$support" "$work" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import grid_shot

first, last = grid_shot.shot(sys.argv[2], "first"), grid_shot.shot(sys.argv[2], "last")
cell = grid_shot.current_cell(last)
if grid_shot.current_cell(first)[2] >= cell[2]:
    sys.exit("Ctrl+End did not take the current cell to the right: the grid did not take the keys")
x = grid_shot.first_whole_cell(last, cell, True, grid_shot.WHITE, "beside the row header")
y = grid_shot.first_whole_cell(last, cell, False, grid_shot.WHITE, "below the column header")
print("at Ctrl+End the first column shown starts at x %d and the first row at y %d, both whole" % (x, y))
PY
