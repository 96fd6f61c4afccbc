#!/usr/bin/env bash
# A person starts movra32 on a virtual X server with a named pipe on the
# command line, beside a program INI that is a directory: the main window
# comes with the read failure's message instead of hanging; after OK the
# program opens a real image through the open dialog (Ctrl+O, the path
# typed, Enter) and shows it; closing it says once that the settings could
# not be saved, and the directory stays. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
rm -f "$work/bin/movra32.ini"
mkdir "$work/bin/movra32.ini"
mkfifo "$work/pipe.bmp"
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
set -euo pipefail
source "$support/xvfb_session.sh"

# The message box among the program's windows: the smaller of the two
# named after the program.
message_box() {
  local i w width
  for i in \$(seq 1 120); do
    for w in \$(xdotool search --onlyvisible --name "^MovraⅢ\\\$" 2>/dev/null || true); do
      width=\$(xdotool getwindowgeometry --shell "\$w" | sed -n 's/^WIDTH=//p')
      if [ "\$width" -lt 600 ]; then echo "\$w"; return 0; fi
    done
    sleep 0.25
  done
  return 1
}
main_windows() { xdotool search --onlyvisible --name "^MovraⅢ" 2>/dev/null | wc -l; }
# The two messages as the toolkit draws them on this screen.
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルの読み込みが失敗しました。(-311)" "$work/refused.png"
ASAN_OPTIONS=detect_leaks=0 "$render" "設定を保存できませんでした。" "$work/notsaved.png"

mv_start_program "$work/bin/$(basename "$program")" "$work/pipe.bmp"
box=\$(message_box) || mv_fail "no message: the program blocked on the pipe"
[ "\$(main_windows)" -ge 2 ] || { echo "no main window beside the message"; exit 1; }
mv_wait_for_picture "$work/refused.png"
xdotool windowfocus --sync "\$box"
xdotool key Return
for i in \$(seq 1 120); do [ "\$(main_windows)" -eq 1 ] && break; sleep 0.25; done
[ "\$(main_windows)" -eq 1 ] || { echo "the message did not close"; exit 1; }

# The program still works: a real image through the open dialog.
mv_focus "^MovraⅢ\\\$"
xdotool key ctrl+o
mv_wait_visible "開く" >/dev/null || mv_fail "no open dialog"
sleep 0.3
xdotool type --delay 20 "$work/img.bmp"
xdotool key Return
mv_wait_closed "開く"
mv_wait_for_picture "$work/img.bmp"

# Closing: the settings could not be saved, said once.
mv_close_window "img.bmp"
box=\$(message_box) || { echo "no message at close"; exit 1; }
mv_wait_for_picture "$work/notsaved.png"
xdotool windowfocus --sync "\$box"
xdotool key Return
wait \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
[ -d "$work/bin/movra32.ini" ] || { echo "the INI directory was replaced"; exit 1; }
