#!/usr/bin/env bash
# Starts movra32 under a virtual X server on this board-less machine, runs
# the File menu's capture action of board 1 or 2 from the keyboard, answers
# the board's message and Yes to the test-mode question, starts the capture
# and checks on two screenshots that the dialog shows the test pattern
# moving. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
board=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
case $board in
  # The menu steps from Open to the action, the dialog's title, the
  # preview's bands top down (b, g, r, k for gray) and the libraries.
  1) downs="Down"; title="QEL9500 YORN"; bands="bgrk"; libraries="libzephcap.so" ;;
  2) downs="Down Down"; title="QEL9700"; bands="krgb"; libraries="libqel9700api.so libqel9700cap.so" ;;
  *) echo "no board $board"; exit 1 ;;
esac
for library in $libraries; do
  [[ -f $work/bin/$library ]] || { echo "$library is not beside the program"; exit 1; }
done

cat > "$work/pattern.py" <<'PY'
# Finds the capture preview on a screenshot: 640 pixels wide, bands of 120
# rows (the order given: b blue, g green, r red, k gray), each row running
# v = (counter + x) mod 256. Prints the counter; exit 1 when not found.
import sys
import numpy as np
from PIL import Image
shot = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
order = sys.argv[2]
lit_of = {"b": (2,), "g": (1,), "r": (0,), "k": (0, 1, 2)}
ramp = np.arange(640)
# Candidates: 640 pixels in a row of the blue band, red and green 0, blue rising by 1.
dark = (shot[:, :, 0] == 0) & (shot[:, :, 1] == 0)
step = ((shot[:, 1:, 2] - shot[:, :-1, 2]) % 256 == 1) & dark[:, 1:] & dark[:, :-1]
runs = np.pad(np.cumsum(step, axis=1), ((0, 0), (1, 0)))
ys, xs = np.nonzero(runs[:, 639:] - runs[:, :-639] == 639)
def band(y, x0, lit):
    if y < 0:
        return None
    rows = shot[y:y + 120, x0:x0 + 640]
    if rows.shape[:2] != (120, 640):
        return None
    c = rows[0, 0, lit[0]]
    want = np.zeros((640, 3), np.int32)
    for ch in lit:
        want[:, ch] = (c + ramp) % 256
    return c if np.all(rows == want[None]) else None
for y, x0 in zip(ys, xs):
    top = y - 120 * order.index("b")
    counters = {band(top + 120 * i, x0, lit_of[name]) for i, name in enumerate(order)}
    if len(counters) == 1 and None not in counters:
        print(counters.pop())
        sys.exit(0)
sys.exit(1)
PY

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -u
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")"
keys() { sleep 0.7; xdotool key --clearmodifiers "\$@"; }
# other_window SECONDS KNOWN...: waits for a visible window that is none of
# KNOWN, gives it the keyboard and prints its id. The board's message is
# named like the main window, so windows are told apart by their ids.
other_window() {
  local i w seconds=\$1
  shift
  for i in \$(seq 1 \$((4 * seconds))); do
    for w in \$(xdotool search --onlyvisible --name . 2>/dev/null || true); do
      [[ " \$* " == *" \$w "* ]] && continue
      xdotool windowfocus --sync "\$w" 2>/dev/null || true
      echo "\$w"
      return 0
    done
    sleep 0.25
  done
  return 1
}
# The searches retry: xdotool fails when a window goes while it looks.
main=\$(mv_wait_visible '^MovraⅢ\$' 30) || mv_fail "no main window"
sleep 1
# Menus open at their own pace on a busy machine: the way is tried again
# until the board's message shows.
box=
for try in 1 2 3 4 5; do
  xdotool windowfocus --sync "\$main" 2>/dev/null || true
  keys alt+f           # the File menu: Open is highlighted
  keys $downs Return   # the capture action (Save as is off without an image)
  box=\$(other_window 10 "\$main") && break
  xdotool key Escape Escape Escape
done
[ -n "\$box" ] || mv_fail "the capture action showed no message"
keys Return          # the board cannot be opened: OK
other_window 30 "\$main" "\$box" >/dev/null || mv_fail "no test-mode question"
keys y               # test mode? Yes
mv_wait_visible '^$title\$' 30 >/dev/null || mv_fail "no capture dialog titled $title"
keys space           # Start has the focus
for i in \$(seq 1 20); do
  sleep 0.5
  import -window root "$work/a.png" 2>/dev/null || continue
  first=\$(/usr/bin/python3 "$work/pattern.py" "$work/a.png" $bands) || continue
  sleep 0.5
  import -window root "$work/b.png" 2>/dev/null || continue
  second=\$(/usr/bin/python3 "$work/pattern.py" "$work/b.png" $bands) || continue
  if [[ \$first != "\$second" ]]; then
    echo "the test pattern moves: counter \$first, then \$second"
    exit 0
  fi
done
echo "no moving test pattern on the screen"
exit 1
SH
mv_xvfb_run "$work/run.sh" 1280x1024
