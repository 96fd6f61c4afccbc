#!/usr/bin/env bash
# The virtual-screen sessions themselves. The screen keeps its state when its
# last client leaves: a server that resets then drops a client that connected
# at that moment, which is how a program on a busy machine once "could not
# connect to display". And a session whose program cannot reach the screen
# says so, with the program's output and the server's log, rather than
# blaming what it waited for. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")" && pwd)
source "$support/xvfb_session.sh"
command -v xprop >/dev/null || { echo "xprop missing"; exit 77; }
mv_xvfb_prepare "$program"

cat > "$work/reset.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
# Each xprop is a client of its own: the first one leaves the screen with no
# client at all, and a reset would take the root window's properties with it.
xprop -root -f _MV_SESSION_MARK 8s -set _MV_SESSION_MARK kept
xdpyinfo >/dev/null
xprop -root _MV_SESSION_MARK | grep -q '"kept"' || { echo "the screen reset when its last client left"; exit 1; }
SH
mv_xvfb_run "$work/reset.sh"

cat > "$work/unreachable.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# A display that no server holds stands for a screen the program cannot reach.
mv_start_program env DISPLAY=:65000 "$work/bin/$(basename "$program")"
mv_wait_visible "^MovraⅢ" 5 >/dev/null || mv_fail "no main window"
SH
status=0
mv_xvfb_run "$work/unreachable.sh" >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
[ $status -ne 0 ] || { echo "a session without its program passed"; exit 1; }
for want in "the program could not reach the screen (it ended with status" \
  "--- the program's output:" "could not connect to display :65000" "--- the virtual screen :"; do
  grep -qF -- "$want" "$work/out.txt" || { echo "the failed session did not say: $want"; exit 1; }
done
if grep -q "no main window" "$work/out.txt"; then
  echo "the session blamed the window rather than the screen"
  exit 1
fi
echo "sessions hold"
