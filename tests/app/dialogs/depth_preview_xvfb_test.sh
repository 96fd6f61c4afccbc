#!/usr/bin/env bash
# A person converts a gray image to 16 bits and looks twice first: movra32
# opens an 8-bit gray image on a virtual X server; the keyboard opens the
# 16-bit conversion from its menu (Alt+P, M, 1), picks the table method
# (Alt+M, Down, Down), inverts the table (Alt+I), previews twice (Alt+P) and
# presses Enter. The program must still run and show the converted image
# (inverted through the 16-bit table), with another image type in the
# status bar; Ctrl+Z must then bring back the picture and the status bar of
# the 8-bit image. The previews must show the converted image too.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/want.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# The status bar (the lowest rows of the main window) as a picture.
status_bar() {
  local w=\$1 out=\$2
  import -window root "$work/root.png"
  eval "\$(xdotool getwindowgeometry --shell "\$w")"
  /usr/bin/python3 - "$work/root.png" "\$out" "\$X" "\$Y" "\$WIDTH" "\$HEIGHT" <<'PY'
import sys
from PIL import Image
shot, out = sys.argv[1], sys.argv[2]
x, y, w, h = map(int, sys.argv[3:7])
Image.open(shot).crop((x, y + h - 22, x + w, y + h)).save(out)
PY
}
same_picture() {
  /usr/bin/python3 -c 'import sys; from PIL import Image, ImageChops; sys.exit(ImageChops.difference(Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")).getbbox() is not None)' "\$1" "\$2"
}
# status_bar_until W OUT same|differs THAN: looks at the status bar until it
# is the same as or differs from the picture THAN (30 s at most); the bar
# is drawn at the program's own pace after the picture.
status_bar_until() {
  local i
  for i in \$(seq 1 60); do
    status_bar "\$1" "\$2"
    if same_picture "\$2" "\$4"; then [ "\$3" = same ] && return 0; else [ "\$3" = differs ] && return 0; fi
    sleep 0.5
  done
  return 1
}
mv_start_program "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool mousemove 0 0
main=\$(mv_wait_visible "img.bmp")
mv_wait_for_picture "$work/img.bmp"
# The 8-bit status bar, once two looks agree.
status_bar "\$main" "$work/status8.png"
for i in \$(seq 1 30); do
  sleep 1
  status_bar "\$main" "$work/status8b.png"
  same_picture "$work/status8.png" "$work/status8b.png" && break
  cp "$work/status8b.png" "$work/status8.png"
done
dialog=\$(mv_keys_until_visible "img.bmp" alt+p m 1 "階調変換 オプション")
xdotool windowmove "\$dialog" 560 0  # off the picture, which the previews change
xdotool windowfocus --sync "\$dialog"
xdotool key alt+m Down Down   # the table method
xdotool key alt+i             # the table inverted
xdotool key alt+p             # the first preview
mv_wait_for_picture "$work/want.png"
xdotool key alt+p             # the second
xdotool key Return
mv_wait_closed "階調変換 オプション"
sleep 0.5
kill -0 \$mv_program_pid || mv_fail "the program ended after OK"
mv_wait_for_picture "$work/want.png"
status_bar_until "\$main" "$work/status16.png" differs "$work/status8.png" ||
  mv_fail "the status bar still shows the 8-bit image"
cp "$work/shot.png" "$work/after_ok.png"
xdotool windowfocus --sync "\$main"
xdotool key ctrl+z
mv_wait_for_picture "$work/img.bmp"
status_bar_until "\$main" "$work/status_undo.png" same "$work/status8.png" ||
  mv_fail "undo left another status bar"
kill -0 \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
