#!/usr/bin/env bash
# A person's way to the arithmetic plug-in: movra32 opens a gray image on a
# virtual X server with the plug-in in its UserFunc/; the keyboard turns the
# beta functions on (Alt+V, B), opens the gray function from the Tools menu,
# picks the operand file through the open button (the dialog titled 開く),
# chooses the difference and presses Enter. The screen must then show image
# minus operand (low 8 bits), pixel for pixel. Menus open at their own pace on a busy machine, so a step
# through a menu is tried again until its window shows. Skipped without
# Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_plugin_built
/usr/bin/python3 - "$work/img.bmp" "$work/operand.bmp" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 3 + y * 2) % 256).astype(np.uint8)
operand = ((x * 5 + y * 11 + 40) % 256).astype(np.uint8)
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(operand).save(sys.argv[2])
Image.fromarray(((gray.astype(int) - operand) & 255).astype(np.uint8)).save(sys.argv[3])
PY
cat > "$work/run.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/movra32" "$work/img.bmp"
mv_focus "img.bmp"
# View menu: show the beta functions, then close the note that says so
# (the hidden pixel-value window has the same title, so only a visible one).
mv_keys_until_visible img.bmp alt+v b "^MovraⅢ$" >/dev/null
xdotool key Return
mv_wait_closed "^MovraⅢ$"
# Tools menu: the plug-in's sub-menu, its first function (8-bit gray).
mv_keys_until_visible img.bmp alt+t Right Return "^演算$" >/dev/null
# The operand through the open button beside the file box.
xdotool key alt+i Tab space
mv_wait_visible "^開く$" >/dev/null
xdotool type --delay 20 "$work/operand.bmp"
xdotool key Return
mv_wait_closed "^開く$"
mv_wait_visible "^演算$" >/dev/null
# The difference, then OK.
xdotool key alt+t Down Return
mv_wait_closed "^演算$"
mv_wait_for_picture "$work/want.png"
SH
export work support
mv_xvfb_run "$work/run.sh"
