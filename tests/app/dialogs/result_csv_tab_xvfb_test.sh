#!/usr/bin/env bash
# A person saves a measurement's result as CSV with the keyboard alone:
# movra32 opens a gray image on a virtual X server; Alt+S, P opens the
# projection options (all four ticked) and Enter runs the measurement. The
# result window opens with the keyboard in its grid; one press of Tab
# reaches 保存 and Enter presses it; the path is typed into the save
# dialog. The file must hold the image's projections, worked out here. Had
# the grid kept Tab for its cells, Tab would only move the current cell and
# no save dialog would open. Skipped without Xvfb or xdotool.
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
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+s p "投影値計測 オプション" >/dev/null
sleep 0.3
xdotool key Return
mv_wait_visible "画像解析結果" >/dev/null || mv_fail "no result window after the measurement"
sleep 0.5
xdotool key Tab; sleep 0.3
xdotool key Return
mv_type_path "名前を付けて保存" "$work/out.csv"
for i in \$(seq 1 120); do [ -s "$work/out.csv" ] && break; sleep 0.25; done
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$work/out.csv" <<'PY'
import sys
import numpy as np
# The picture of mv_gray_ramp: 150 x 90 of (3x + 2y) mod 256.
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 3 + y * 2) % 256).astype(np.int64)
counts_x, sums_x = (gray != 0).sum(axis=0), gray.sum(axis=0)
counts_y, sums_y = (gray != 0).sum(axis=1), gray.sum(axis=1)
def cell(values, i):
    return str(int(values[i])) if i < len(values) and values[i] != 0 else ""
lines = ['"座標","画素数(X)","画素値(X)","画素数(Y)","画素値(Y)"']
for i in range(150):
    lines.append(",".join([str(i)] + [cell(v, i) for v in (counts_x, sums_x, counts_y, sums_y)]))
want = "\n".join(lines) + "\n"
got = open(sys.argv[1], "rb").read().decode("shift_jis")
if got != want:
    diff = [n for n, (g, w) in enumerate(zip(got.split("\n"), want.split("\n"))) if g != w]
    sys.exit("the saved CSV is not the image's projections (first differing lines %s; %d lines, want %d)"
             % (diff[:5], got.count("\n"), want.count("\n")))
print("the CSV saved by Tab and Enter holds the projections of all 150 coordinates")
PY
