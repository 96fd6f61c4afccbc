#!/usr/bin/env bash
# Two copies of movra32 from one folder on a virtual X server, A and B. In B
# a person turns the grid on (Ctrl+G), moves the window to 300,50 and closes
# it: the program INI holds Grid=1 and that place. Then A, where nothing was
# touched, is closed: no settings file is written again, and B's grid and
# place stay. A second time A opens an image and is used only for the
# plug-in's dialog while B turns the grid off again and moves to 200,100:
# A's close adds its recent file and keeps B's grid and place. Last the
# recent files x, y: A opens y, B opens z and closes first; A's close lists
# y, z, x, each once. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_plugin_built
mv_beta_on  # the plug-in's functions on the Tools menu
rm -f "$work/bin/UserFunc/MovraArithmeticFunc.ini" "$work/bin/data/mvopt.ini"
mkdir -p "$work/bin/data"
printf '[Ave]\nWinSize=5\n' > "$work/bin/data/mvopt.ini"  # from an earlier session
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
for name in x y z; do cp "$work/img.bmp" "$work/$name.bmp"; done
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
ini="$work/bin/movra32.ini"
files=("\$ini" "$work/bin/data/mvopt.ini" "$work/bin/UserFunc/MovraArithmeticFunc.ini")
pids=()

# start NAME ARGS...: starts a copy of the program, keeps its process id in
# the variable NAME, waits for its main window and gives it the keyboard.
start() {
  local name=\$1 w
  shift
  mv_start_program "$work/bin/$(basename "$program")" "\$@"
  pids+=(\$mv_program_pid)
  trap 'kill "\${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT  # every copy, not the last alone
  printf -v "\$name" %s \$mv_program_pid
  w=\$(window_of \$mv_program_pid) || { echo "copy \$name showed no window"; exit 1; }
  xdotool windowfocus --sync "\$w"
  sleep 0.5
}
# window_of PID: prints the id of the program's visible main window (30 s at most).
window_of() {
  local i w
  for i in \$(seq 1 120); do
    w=\$(xdotool search --all --onlyvisible --pid "\$1" --name "^MovraⅢ" 2>/dev/null | head -1 || true)
    [ -z "\$w" ] || { echo "\$w"; return 0; }
    sleep 0.25
  done
  return 1
}
# close PID: closes the copy's main window as a window manager would and
# waits for the copy's end.
close() {
  /usr/bin/python3 "$support/close_window.py" "\$(window_of "\$1")"
  wait "\$1" || { echo "copy \$1 did not end well"; exit 1; }
}
# other_copy_changes KEYS X Y: copy B presses KEYS, is moved to X,Y and closes.
other_copy_changes() {
  local w
  w=\$(window_of \$B)
  xdotool windowfocus --sync "\$w"
  sleep 0.5
  xdotool key "\$1"
  sleep 0.4
  xdotool windowmove --sync "\$w" "\$2" "\$3"
  sleep 0.5
  close \$B
}
value() { sed -n "s/^\$1=//p" "\$ini"; }
stamps() { stat -c '%n %i %y' "\${files[@]}"; }

# A first run writes the settings as every later run finds them.
start first
close \$first
for f in "\${files[@]}"; do [ -f "\$f" ] || { echo "\$f was not written"; exit 1; }; done

start A
start B
other_copy_changes ctrl+g 300 50
[ "\$(value Grid)" = 1 ] || { echo "B did not save the grid on:"; cat "\$ini"; exit 1; }
[[ "\$(value Window)" == 300,50,* ]] || { echo "B did not save its place:"; cat "\$ini"; exit 1; }
touch -m -d @1000000000 "\${files[@]}"  # a rewrite shows even in place
before=\$(stamps)
close \$A
[ "\$(stamps)" = "\$before" ] || { printf 'A changed nothing, yet wrote:\n%s\n' "\$(stamps)"; cat "\$ini"; exit 1; }
[ "\$(value Grid)" = 1 ] && [[ "\$(value Window)" == 300,50,* ]] || { echo "A's close lost B's settings:"; cat "\$ini"; exit 1; }

# A opens an image and the plug-in's gray function, whose dialog is cancelled.
start A "$work/img.bmp"
start B
mv_keys_until_visible img.bmp alt+t Right Return "^演算\\\$" >/dev/null
xdotool key Escape
mv_wait_closed "^演算\\\$"
other_copy_changes ctrl+g 200 100
close \$A
[ "\$(value Grid)" = 0 ] || { echo "A's close put its grid over B's:"; cat "\$ini"; exit 1; }
[[ "\$(value Window)" == 200,100,* ]] || { echo "A's close put its place over B's:"; cat "\$ini"; exit 1; }
[ "\$(value File0-0)" = "$work/img.bmp" ] || { echo "A's recent file was not saved:"; cat "\$ini"; exit 1; }

# The recent files are x, y. A is started with y, B with z; B closes first,
# then A. Each picture is listed once, A's latest first, B's below it.
sed -i -e '/^File0-/d' -e '/^\[History\]/a File0-0=$work/x.bmp\nFile0-1=$work/y.bmp' "\$ini"
start A "$work/y.bmp"
start B "$work/z.bmp"
close \$B
close \$A
listed=\$(sed -n 's/^File0-[0-9]*=//p' "\$ini")
[ "\$listed" = "\$(printf '%s\n' "$work/y.bmp" "$work/z.bmp" "$work/x.bmp")" ] ||
  { echo "the recent files are not y, z, x:"; cat "\$ini"; exit 1; }
SH
mv_xvfb_run "$work/run.sh"
