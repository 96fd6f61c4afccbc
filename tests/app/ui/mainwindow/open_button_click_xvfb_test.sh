#!/usr/bin/env bash
# A person opens a file with the mouse on a virtual X server: movra32 shows
# start.bmp; Ctrl+O, the name "photo" typed without its extension in the
# folder that holds photo.bmp, a click on the label ファイル名 (which closes
# the list of names the toolkit suggests, where one shows), then a click on
# the open dialog's 開く button. Both are found on the screen by their
# captions in black, as an enabled button draws its own. The screen must
# then show photo.bmp pixel for pixel, as Enter would have opened it.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mkdir "$work/pics"
mv_gray_ramp "$work/pics/start.bmp" "$work/unused.png"
/usr/bin/python3 - "$work/pics/photo.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:70, 0:110]
rgb = np.stack([(x * 5) % 256, (y * 7) % 256, (x * y) % 256], axis=-1).astype(np.uint8)
Image.fromarray(rgb).save(sys.argv[1])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
ASAN_OPTIONS=detect_leaks=0 "$render" "開く" "$work/open.png"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイル名" "$work/label.png"
mv_open_image "$work/bin/$(basename "$program")" "$work/pics/start.bmp"
xdotool key ctrl+o
mv_wait_visible "開く" >/dev/null || mv_fail "no open dialog"
xdotool key ctrl+a
xdotool type --delay 20 photo
label=
place=
deadline=\$((SECONDS + 60))
while [ \$SECONDS -lt \$deadline ]; do
  sleep 0.5
  import -window root "$work/shot.png" 2>/dev/null || continue
  label=\$(/usr/bin/python3 "$support/text_place.py" "$work/label.png" "$work/shot.png") || continue
  place=\$(/usr/bin/python3 "$support/text_place.py" "$work/open.png" "$work/shot.png") && break
  place=
done
[ -n "\$label" ] || mv_fail "no label ファイル名"
[ -n "\$place" ] || mv_fail "開く never showed enabled"
# The list of names the toolkit suggests (a window of its own, named after
# the program) takes the first click anywhere and closes; the button takes a
# click only once the list has gone.
for i in \$(seq 1 20); do
  [ -n "\$(xdotool search --onlyvisible --name '^MovraⅢ\$' 2>/dev/null || true)" ] && break
  sleep 0.25
done
xdotool mousemove \$label click 1
mv_wait_closed "^MovraⅢ\$"
xdotool mousemove \$place click 1
mv_wait_closed "開く"
mv_wait_for_picture "$work/pics/photo.bmp"
SH
mv_xvfb_run "$work/run.sh"
