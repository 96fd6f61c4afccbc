#!/usr/bin/env bash
# A person opens the open dialog with Ctrl+O on a virtual X server: its
# title and Qt's own texts in it are Japanese. The screen must show the
# label "ファイルの種類:" beside the filter, pixel for pixel as the toolkit
# draws that text; without Qt's translation it would read "Files of type:".
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
/usr/bin/python3 - "$work/img.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
Image.fromarray(np.full((40, 60), 128, np.uint8)).save(sys.argv[1])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool key ctrl+o
mv_wait_visible "開く" >/dev/null || mv_fail "no dialog titled 開く"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルの種類:" "$work/want.png"
mv_wait_for_picture "$work/want.png"
if [ -n "\${MV_XVFB_SHOT:-}" ]; then cp "$work/shot.png" "\$MV_XVFB_SHOT"; fi
xdotool key Escape
mv_wait_closed "開く"
SH
mv_xvfb_run "$work/run.sh"
