#!/usr/bin/env bash
# A person opens a two-level image (a 1-bit BMP) on a virtual X server,
# rotates it by 30 degrees (回転, a beta function) with 共一次内挿法 and the
# blank value 中間値, closes the main window and answers Yes (Y) to the
# save-changes question. The file then holds an 8-bit gray picture with the
# gray corners and the interpolated edges, not a 1-bit one where every gray
# pixel became black. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_beta_on
/usr/bin/python3 - "$work/img.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
Image.fromarray(((x // 10 + y // 10) % 2 == 0)).convert("1").save(sys.argv[1])
PY
[ "$(od -An -j28 -N2 -tu2 "$work/img.bmp" | tr -d ' ')" = 1 ] || { echo "the fixture is no 1-bit BMP"; exit 1; }
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
# サイズ・回転 shares its G with another menu: G, then Enter opens it.
mv_keys_until_visible "img.bmp" alt+p g Return r "回転 オプション" >/dev/null
xdotool key alt+t; sleep 0.2; xdotool key ctrl+a; xdotool type 30; sleep 0.2
# Each group starts on its first item: one step to the next (the
# interpolation items are stacked, the blank values side by side) and Space
# choose the second.
xdotool key alt+i; sleep 0.2; xdotool key Down; sleep 0.2; xdotool key space; sleep 0.2
xdotool key alt+b; sleep 0.2; xdotool key Right; sleep 0.2; xdotool key space; sleep 0.2
xdotool key Return
mv_wait_closed "回転 オプション"
sleep 0.5

mv_close_window "img.bmp"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "closed without the question"; exit 1; }
sleep 0.3
xdotool key y
mv_wait_closed "img.bmp"
wait \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$work/img.bmp" <<'PY'
import struct
import sys
import numpy as np
from PIL import Image
data = open(sys.argv[1], "rb").read()
bits = struct.unpack_from("<H", data, 28)[0]
assert bits == 8, f"saved with {bits} bits per pixel, not 8"
palette = np.frombuffer(data, np.uint8, 1024, 54).reshape(256, 4)[:, :3]
assert (palette == np.arange(256)[:, None]).all(), "the palette is not the gray ramp"
img = np.asarray(Image.open(sys.argv[1]).convert("L"))
h, w = img.shape
assert w > 150 and h > 90, f"{w}x{h}: the canvas did not grow with the rotation"
corners = [img[0, 0], img[0, -1], img[-1, 0], img[-1, -1]]
assert corners == [127] * 4, f"corners {corners}, not the middle blank value"
values = set(np.unique(img).tolist())
assert {0, 255} <= values, "black and white are gone"
assert values - {0, 127, 255}, "no interpolated values: not 共一次内挿法"
PY
