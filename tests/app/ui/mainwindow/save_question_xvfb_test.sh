#!/usr/bin/env bash
# A person inverts an image (Ctrl+Shift+I) and closes the main window, as a
# window manager's close button does, on a virtual X server: the
# save-changes question comes; Enter takes its default, Cancel, and the
# program stays with the inverted image. Closed again and answered No, the
# program ends and the file is as it was. Then a TIFF named photo.tiff, with
# a photo.tif beside it, is inverted and closed and the question answered
# Yes (はい): the program ends without another question, photo.tiff holds
# the inverted picture and photo.tif is untouched, and no other file
# appears. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/want.png"
cp "$work/img.bmp" "$work/written.bmp"
mkdir "$work/photos"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$work/img.bmp" "$work/photos/photo.tiff"
printf 'not opened' > "$work/photos/photo.tif"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool key ctrl+shift+i
mv_wait_for_picture "$work/want.png"

mv_close_window "img.bmp"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "closed without the question"; exit 1; }
sleep 0.3
import -window root "$work/question.png"
xdotool key Return
mv_wait_closed "^MovraⅢ\$"
sleep 0.5
[ -n "\$(xdotool search --onlyvisible --name img.bmp)" ] || { echo "Cancel did not keep the program"; exit 1; }
mv_wait_for_picture "$work/want.png"

mv_close_window "img.bmp"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "no question the second time"; exit 1; }
xdotool key n
mv_wait_closed "img.bmp"
wait \$mv_program_pid

mv_open_image "$work/bin/$(basename "$program")" "$work/photos/photo.tiff"
xdotool key ctrl+shift+i
mv_wait_for_picture "$work/want.png"
mv_close_window "photo.tiff"
mv_wait_visible "^MovraⅢ\$" >/dev/null || { echo "no question for photo.tiff"; exit 1; }
xdotool key y
mv_wait_closed "photo.tiff" || { echo "Yes did not end the program"; exit 1; }
wait \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
cmp "$work/img.bmp" "$work/written.bmp"
[ "$(ls "$work/photos" | tr '\n' ' ')" = "photo.tif photo.tiff " ] || { ls -l "$work/photos"; exit 1; }
[ "$(cat "$work/photos/photo.tif")" = "not opened" ]
/usr/bin/python3 - "$work/photos/photo.tiff" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
saved = Image.open(sys.argv[1])
assert saved.format == "TIFF", saved.format
want = np.asarray(Image.open(sys.argv[2]).convert("L"))
assert np.array_equal(np.asarray(saved.convert("L")), want), "photo.tiff does not hold the inverted picture"
PY
