#!/usr/bin/env bash
# Starts movra32 with an image under a virtual X server and checks that the
# screen shows the image pixel for pixel (1:1). Skipped without xvfb-run.
set -euo pipefail
program=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the program folder, so the settings it writes stay out of the build.
cp -al "$(dirname "$program")" "$work/bin"
/usr/bin/python3 - "$work/img.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
rgb = np.stack([(x * 7) % 256, (y * 5) % 256, (x + y) % 256], axis=-1).astype(np.uint8)
Image.fromarray(rgb).save(sys.argv[1])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
unset QT_QPA_PLATFORM
export ASAN_OPTIONS=detect_leaks=0
"$work/bin/$(basename "$program")" "$work/img.bmp" &
pid=\$!
status=1
for i in \$(seq 1 40); do
  sleep 0.5
  import -window root "$work/shot.png" 2>/dev/null || continue
  if /usr/bin/python3 - "$work/img.bmp" "$work/shot.png" <<'PY'
import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
shot = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
h, w, _ = img.shape
ys, xs = np.nonzero(np.all(shot == img[0, 0], axis=-1))
for y0, x0 in zip(ys, xs):
    if y0 + h <= shot.shape[0] and x0 + w <= shot.shape[1] and np.array_equal(shot[y0:y0 + h, x0:x0 + w], img):
        print("image shown 1:1 at", x0, y0)
        sys.exit(0)
sys.exit(1)
PY
  then status=0; break; fi
done
kill \$pid 2>/dev/null || true
wait \$pid 2>/dev/null || true
exit \$status
SH
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
