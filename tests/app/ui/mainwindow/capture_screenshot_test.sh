#!/usr/bin/env bash
# Starts movra32 under a virtual X server on this board-less machine, runs
# the File menu's first capture action from the keyboard, answers the
# board's message and Yes to the test-mode question, starts the capture and
# checks on two screenshots that the dialog shows the test pattern moving.
# Skipped without xvfb-run or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
[[ -f $work/bin/libzephcap.so ]] || { echo "libzephcap.so is not beside the program"; exit 1; }

cat > "$work/pattern.py" <<'PY'
# Finds the capture preview on a screenshot: 640 x 480 pixels of a blue,
# a green, a red and a gray band of 120 rows, each row running
# v = (counter + x) mod 256. Prints the counter; exit 1 when not found.
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
h, w, _ = shot.shape
ramp = np.arange(640)
# Candidates: 640 pixels in a row with red and green 0 and blue rising by 1.
dark = (shot[:, :, 0] == 0) & (shot[:, :, 1] == 0)
step = ((shot[:, 1:, 2] - shot[:, :-1, 2]) % 256 == 1) & dark[:, 1:] & dark[:, :-1]
runs = np.pad(np.cumsum(step, axis=1), ((0, 0), (1, 0)))
ys, xs = np.nonzero(runs[:, 639:] - runs[:, :-639] == 639)
def band(y, x0, lit):
    rows = shot[y:y + 120, x0:x0 + 640]
    if rows.shape[:2] != (120, 640):
        return None
    c = rows[0, 0, lit[0]]
    want = np.zeros((640, 3), np.int32)
    for ch in lit:
        want[:, ch] = (c + ramp) % 256
    return c if np.all(rows == want[None]) else None
for y, x0 in zip(ys, xs):
    c = band(y, x0, (2,))
    if c is not None and band(y + 120, x0, (1,)) == c and band(y + 240, x0, (0,)) == c and \
            band(y + 360, x0, (0, 1, 2)) == c:
        print(c)
        sys.exit(0)
sys.exit(1)
PY

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -u
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")"
keys() { sleep 0.7; xdotool key --clearmodifiers "\$@"; }
main=\$(timeout 30 xdotool search --sync --onlyvisible --name '^MovraⅢ\$' | head -1) || exit 1
xdotool windowfocus --sync "\$main" 2>/dev/null || true
sleep 1
keys alt+f           # the File menu: Open is highlighted
keys Down Return     # the first capture action (Save as is off without an image)
keys Return          # the board cannot be opened: OK
keys y               # test mode? Yes
timeout 30 xdotool search --sync --onlyvisible --name '^QEL9500 YORN\$' >/dev/null || exit 1
keys space           # Start has the focus
for i in \$(seq 1 20); do
  sleep 0.5
  import -window root "$work/a.png" 2>/dev/null || continue
  first=\$(/usr/bin/python3 "$work/pattern.py" "$work/a.png") || continue
  sleep 0.5
  import -window root "$work/b.png" 2>/dev/null || continue
  second=\$(/usr/bin/python3 "$work/pattern.py" "$work/b.png") || continue
  if [[ \$first != "\$second" ]]; then
    echo "the test pattern moves: counter \$first, then \$second"
    exit 0
  fi
done
echo "no moving test pattern on the screen"
exit 1
SH
mv_xvfb_run "$work/run.sh" 1280x1024
