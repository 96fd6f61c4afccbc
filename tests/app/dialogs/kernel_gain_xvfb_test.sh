#!/usr/bin/env bash
# A person reads the custom-kernel dialog's gain: movra32 opens a gray image
# on a virtual X server; the keyboard opens the dialog (Alt+P, G, C), picks
# 51 x 51 (Alt+S, End), fills every cell with 1 (Shift+Tab to the fill box,
# 1, Alt+T) and turns the gain correction on (Alt+E, Down). The read-only
# gain box then holds 1/2601 = 0.000384467...; read off a screenshot of the
# dialog, it must show the number's leading digits, not its tail. Skipped
# without Xvfb, xdotool or tesseract.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
command -v tesseract >/dev/null || { echo "tesseract missing"; exit 77; }
mv_xvfb_prepare "$program"
/usr/bin/python3 - "$work/img.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:120, 0:150]
Image.fromarray(((x * 3 + y * 2) % 256).astype(np.uint8)).save(sys.argv[1])
PY
# Every box of the dialog filled white (the edit boxes) or with the dialog's
# own face (the read-only and disabled ones) read by tesseract; the gain box
# must read as the number's leading digits.
cat > "$work/read_boxes.py" <<'PY'
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageOps
from scipy import ndimage

shot = np.asarray(Image.open(sys.argv[1]).convert("RGB"))
colours, counts = np.unique(shot.reshape(-1, 3), axis=0, return_counts=True)
boxes = []
for fill in {(255, 255, 255), tuple(colours[counts.argmax()])}:
    labels, _ = ndimage.label(np.all(shot == fill, axis=-1))
    boxes += [(labels, i, box) for i, box in enumerate(ndimage.find_objects(labels), 1)]
read = []
for labels, i, box in boxes:
    h, w = box[0].stop - box[0].start, box[1].stop - box[1].start
    # An edit box's inside, its text aside; not a grid cell, not the grid.
    if not (50 <= w <= 250 and 12 <= h <= 40) or (labels[box] == i).mean() < 0.6:
        continue
    crop = ImageOps.autocontrast(Image.fromarray(shot[box]).convert("L")).resize((w * 4, h * 4), Image.LANCZOS)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "box.png")
        crop.save(path)
        text = subprocess.run(["tesseract", path, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789.-"],
                              capture_output=True, text=True, env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    read.append(text.strip())
print("the edit boxes read:", read)
if not any(t.startswith("0.0003844") for t in read):
    sys.exit("no box shows the gain's leading digits 0.0003844")
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
dialog=\$(mv_kernel_dialog_51 img.bmp)
mv_kernel_fill 1
xdotool key alt+e Down                                  # gain correction on
# The dialog takes the keys at its own pace: its boxes are read until the
# gain shows (a busy machine may need several looks).
for i in \$(seq 1 20); do
  sleep 1
  import -window "\$dialog" "$work/dialog.png"
  /usr/bin/python3 "$work/read_boxes.py" "$work/dialog.png" && exit 0
done
exit 1
SH
mv_xvfb_run "$work/run.sh"
