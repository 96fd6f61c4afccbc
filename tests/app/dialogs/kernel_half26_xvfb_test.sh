#!/usr/bin/env bash
# A person loads a kernel file of half size 26 in the custom-kernel dialog:
# movra32 opens a gray image on a virtual X server; the keyboard opens the
# dialog (Alt+P, G, C), picks 51 x 51 (Alt+S, End), presses the open button
# (Shift+Tab twice from the size, Space) and types the file's path. The file
# holds 53 x 53 cells numbered row by row; the dialog must show its cells
# within +-25 and no message. What the dialog shows is read back through its
# save button (Tab from the open button, where the keyboard is back after
# the load): the saved kernel must be the file's inner 51 x 51 cells.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
/usr/bin/python3 - "$work/k26.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("26\n" + "".join("%d\n" % k for k in range(53 * 53)))
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
dialog=\$(mv_kernel_dialog_51 img.bmp)
xdotool key shift+Tab shift+Tab space   # the open button
mv_type_path "開く" "$work/k26.txt"
mv_focus "カスタムフィルタ オプション"
if [ -n "\${MV_XVFB_SHOT:-}" ]; then sleep 1; import -window "\$dialog" "\$MV_XVFB_SHOT"; fi
xdotool key Tab space                   # the save button
mv_type_path "名前を付けて保存" "$work/saved.txt"
for i in \$(seq 1 120); do [ -s "$work/saved.txt" ] && break; sleep 0.25; done
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$work/saved.txt" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
assert lines[0] == "25", "saved half size %r" % lines[0]
values = [float(v) for v in lines[1:1 + 51 * 51]]
want = [(y + 26) * 53 + (x + 26) for y in range(-25, 26) for x in range(-25, 26)]
bad = [i for i, (v, w) in enumerate(zip(values, want)) if v != w]
if len(values) != len(want) or bad:
    sys.exit("the dialog did not show the file's cells within +-25 (first differences at %s)" % bad[:5])
print("the dialog showed the 51 x 51 cells of the half-size-26 file")
PY
