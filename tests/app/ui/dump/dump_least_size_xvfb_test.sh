#!/usr/bin/env bash
# A person's settings hold the pixel-value window at -100,-100, 10x10, far
# smaller than it can be. On a 1600x1000 screen, with a window manager (MODE
# wm) or without one (MODE bare), it must open wholly on the screen showing
# a row of values: a click on the image sets the pointer, whose cell, on
# yellow, must show whole in the grid's first row. Skipped without Xvfb,
# xdotool, xwininfo or ImageMagick's import, and in MODE wm without openbox
# or xprop.
set -euo pipefail
program=$1
mode=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
for tool in xwininfo import; do
  command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
mv_xvfb_prepare_mode "$program" "$mode"
rm -f "$work/bin/movra32.ini"
printf '[sys]\ndumpwindow=-100,-100,10,10\n' >"$work/bin/movra32.ini"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat >"$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
[ "$mode" = bare ] || mv_start_wm
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
# The image as the main window shows it, 1:1: a click on its pixel 75,45.
for i in \$(seq 1 60); do
  import -window root "$work/screen.png" 2>/dev/null &&
    at=\$(/usr/bin/python3 "$support/screen_match.py" "$work/img.bmp" "$work/screen.png") && break
  at=
  sleep 0.5
done
[ -n "\$at" ] || mv_fail "the image never showed 1:1"
read -r left top <<<"\${at#shown 1:1 at }"
xdotool key F2
dump=\$(mv_wait_visible "ピクセル値" || mv_fail "no pixel-value window")
mv_frame_on_screen "\$dump" 1600 1000 ||
  mv_fail "the frame of the pixel-value window runs off the screen: the window at \$x,\$y, \$w x \$h"
echo "the pixel-value window at \$x,\$y, \$w x \$h"
# The click shows once the window's picture has changed from before it.
mv_settled_shot "\$dump" before
xdotool mousemove --sync \$((left + 75)) \$((top + 45)) click 1
mv_settled_shot "\$dump" dump before
/usr/bin/python3 - "$work/dump.ppm" <<'PY' || mv_fail "the pixel-value window shows no whole row of values"
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(int)
# The pointer's cell: its text on yellow, the height of a line of it.
ys, xs = np.nonzero(np.all(shot == [255, 255, 0], axis=-1))
if len(ys) == 0:
    sys.exit("no cell of the pointer shows (the window is %d x %d)" % (shot.shape[1], shot.shape[0]))
height = ys.max() - ys.min() + 1
print("the pointer's cell shows at rows %d..%d of %d" % (ys.min(), ys.max(), shot.shape[0]))
# Whole: a blue grid line closes the row below the cell, inside the window.
below = shot[ys.max() + 1:, xs.min()]
if height < 8 or not np.any(np.all(below == [0, 0, 255], axis=-1)):
    sys.exit("the pointer's cell is cut: %d rows high, no grid line below it" % height)
PY
SH
mv_xvfb_run "$work/run.sh" 1600x1000
