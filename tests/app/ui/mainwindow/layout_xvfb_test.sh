#!/usr/bin/env bash
# The main window at its designed size on a virtual X server, as a person
# first sees it: movra32 starts with the beta functions on, the arithmetic
# plug-in beside it (so all nine menus take their room) and an 8192 x 1000
# gray image. The screenshot must show every tool-bar picture (none hidden
# behind the bar's overflow button) and the image's whole status text,
# closing bracket included. What to look for comes from the program's own
# drawing (screen_pictures). Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
pictures=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_plugin_built
mv_beta_on
/usr/bin/python3 - "$work/big.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
ramp = (np.arange(8192)[None, :] // 32 + np.arange(1000)[:, None]) % 256
Image.fromarray(ramp.astype(np.uint8)).save(sys.argv[1])
PY
mkdir "$work/want"

cat > "$work/find.py" <<'PY'
# Finds each picture on the screenshot. A tool picture (with transparency)
# is found where all its opaque pixels match. The status text (black on
# white) is found where every pixel of its ink has ink on the screen within
# a pixel and the screen has no ink between its first and last inked column
# where the text has none nearby: glyphs may fall a subpixel apart, but a
# text cut short misses its last characters. Prints what is missing; exit 1
# when anything is.
import glob
import sys
import numpy as np
from PIL import Image
from scipy import ndimage, signal
shot = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
want = sys.argv[2]

def picture_found(rgba):
    opaque = rgba[:, :, 3] == 255
    colour = rgba[:, :, :3]
    h, w = opaque.shape
    points = np.argwhere(opaque)
    y0, x0 = points[0]
    cy, cx = (np.argwhere(np.all(shot == colour[y0, x0], axis=-1)) - (y0, x0)).T
    fits = (cy >= 0) & (cx >= 0) & (cy + h <= shot.shape[0]) & (cx + w <= shot.shape[1])
    cy, cx = cy[fits], cx[fits]
    # Candidates are thinned out all at once on a few of the opaque pixels
    # before the few left are compared whole: a common colour makes
    # thousands of them.
    for py, px in points[np.linspace(0, len(points) - 1, 16).astype(int)]:
        keep = np.all(shot[cy + py, cx + px] == colour[py, px], axis=-1)
        cy, cx = cy[keep], cx[keep]
    return any(np.array_equal(shot[y:y + h, x:x + w][opaque], colour[opaque]) for y, x in zip(cy, cx))

def ink(a):
    return a.sum(axis=-1) < 383

def text_found(rgb):
    text = ink(rgb)
    cols = np.nonzero(text.any(axis=0))[0]
    text = text[:, cols[0]:cols[-1] + 1]
    near = ndimage.binary_dilation(text, structure=np.ones((3, 3), bool))
    screen = ink(shot)
    screen_near = ndimage.binary_dilation(screen, structure=np.ones((3, 3), bool))
    def count(big, small):
        return np.rint(signal.fftconvolve(big.astype(float), small[::-1, ::-1].astype(float), mode="valid"))
    return np.any((count(screen_near, text) == text.sum()) & (count(screen, ~near) == 0))

missing = []
for on in sorted(glob.glob(want + "/*Action-on.png")):
    name = on[:-len("-on.png")]
    if not any(picture_found(np.asarray(Image.open(f"{name}-{state}.png").convert("RGBA")).astype(np.int32))
               for state in ("on", "off")):
        missing.append(name.rsplit("/", 1)[1])
if not text_found(np.asarray(Image.open(want + "/status.png").convert("RGB")).astype(np.int32)):
    missing.append("the status text")
if missing:
    print("not on the screen:", ", ".join(missing))
    sys.exit(1)
print("every tool picture and the whole status text are on the screen")
PY

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
ASAN_OPTIONS=detect_leaks=0 "$pictures" "$work/want" " 8192×1000  (Gray 8bit) "
mv_start_program "$work/bin/$(basename "$program")" "$work/big.bmp"
mv_wait_visible "big.bmp" 30 >/dev/null
deadline=\$((SECONDS + 60))
while [ \$SECONDS -lt \$deadline ]; do
  sleep 0.5
  import -window root "$work/shot.png" 2>/dev/null || continue
  /usr/bin/python3 "$work/find.py" "$work/shot.png" "$work/want" && exit 0
done
exit 1
SH
mv_xvfb_run "$work/run.sh"
