#!/usr/bin/env bash
# A person keeps the pixel-value window open (F2, in the middle of the
# screen, over the main window) and opens the histogram (F3), then the open
# dialog (Ctrl+O), under a window manager on a virtual X server: each modal
# window must come above the pixel-value window, or the program would look
# frozen behind it. The windows overlap, and the histogram's plot must show
# whole on the screen. Without a window manager windows stack as they are
# mapped, so a stay-on-top window would pass unnoticed: the session runs one.
# Skipped without Xvfb, xdotool, openbox or xprop.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare_wm "$program"
mv_histogram_fixture "$work/img.bmp" "$work/want.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# stacked_above UPPER LOWER: the window manager restacks at its own pace;
# UPPER must come above LOWER within 10 s.
stacked_above() {
  local i
  for i in \$(seq 1 20); do
    mv_stacked_above "\$1" "\$2" && return 0
    sleep 0.5
  done
  return 1
}
mv_start_wm
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool key F2
dump=\$(mv_wait_visible "ピクセル値")
mv_focus "img.bmp"
xdotool key F3
hist=\$(mv_wait_visible "ヒストグラム")
mv_windows_overlap "\$hist" "\$dump" || { echo "the histogram window does not overlap the pixel-value window"; exit 1; }
stacked_above "\$hist" "\$dump" || { echo "the histogram window is below the pixel-value window"; exit 1; }
mv_wait_for_picture "$work/want.png"
xdotool key Escape
mv_wait_closed "ヒストグラム"
mv_focus "img.bmp"
xdotool key ctrl+o
open=\$(mv_wait_visible "^Open\$|^開く\$")
mv_windows_overlap "\$open" "\$dump" || { echo "the open dialog does not overlap the pixel-value window"; exit 1; }
stacked_above "\$open" "\$dump" || { echo "the open dialog is below the pixel-value window"; exit 1; }
xdotool key Escape
SH
mv_xvfb_run "$work/run.sh"
