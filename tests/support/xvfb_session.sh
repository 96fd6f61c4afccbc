# Helpers for tests that use movra32 on a virtual X server as a person
# would. Sourced by the test scripts and by the sessions they run.

MV_SUPPORT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# mv_xvfb_prepare PROGRAM: skips (77) without Xvfb, xauth, xdpyinfo or
# xdotool; sets $work to a temporary folder removed at exit, holding a copy
# of the program's folder in $work/bin (the settings it writes stay out of
# the build): hard links where the build and the temporary folder share a
# file system, a plain copy where they do not (a /tmp of its own).
mv_xvfb_prepare() {
  local tool
  for tool in Xvfb xauth xdpyinfo xdotool; do
    command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! cp -al "$(dirname "$1")" "$work/bin" 2>/dev/null; then
    rm -rf "$work/bin"
    cp -a "$(dirname "$1")" "$work/bin"
  fi
  # The program writes a file with other names in place, so that every name
  # shows what it wrote: all but the program and its libraries become
  # copies of their own, or its settings would reach the build's.
  local file
  while IFS= read -r -d '' file; do
    cp -p "$file" "$file.own" && mv -f "$file.own" "$file"
  done < <(find "$work/bin" -type f -links +1 ! -perm -u+x ! -name '*.so' ! -name '*.so.*' ! -name '*.mvl' -print0)
}

# mv_gray_ramp BMP INVERTED: writes the gray test picture, 150x90 pixels
# of (3x + 2y) mod 256, as an 8-bit BMP, and its inverse (255 - v) as a
# picture to look for on the screen.
mv_gray_ramp() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:90, 0:150]
gray = ((x * 3 + y * 2) % 256).astype(np.uint8)
Image.fromarray(gray).save(sys.argv[1])
Image.fromarray(255 - gray).save(sys.argv[2])
PY
}

# mv_plugin_built: ends the test when the copied folder has no arithmetic plug-in.
mv_plugin_built() {
  test -f "$work/bin/UserFunc/MovraArithmeticFunc.mvl" || { echo "the plug-in is not built"; exit 1; }
}

# mv_beta_on: the copied program starts with the beta functions on, from a
# program INI of its own (the copied folder's files may be links to the build's).
mv_beta_on() {
  rm -f "$work/bin/movra32.ini"
  printf '[Option]\nBeta=1\n' > "$work/bin/movra32.ini"
}

# mv_xvfb_run SCRIPT [WIDTHxHEIGHT]: runs SCRIPT (a bash session) on a
# virtual screen of its own, 1024x768 unless given, and returns its status.
# Tests run in parallel, so the server picks a free display itself
# (-displayfd) rather than taking a number chosen from outside, which another
# server can take first; and the session starts only once a client has been
# seen to connect. A server that never takes a client is tried again.
#
# The server runs with -noreset. By default an X server resets whenever its
# last client leaves, and the reset closes every connection that has been
# accepted but has not finished its set-up. Sessions poll the screen with
# short-lived clients (xdpyinfo, xdotool, import) while the program starts, so
# a program that connected just as such a client left was dropped ("could not
# connect to display") on a busy machine.
#
# When the session fails, the server's log and the program's own output
# (mv_start_program keeps it) follow its message.
mv_xvfb_run() {
  chmod +x "$1"
  local try display server status cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  for try in 1 2 3; do
    rm -f "$work/xauth" "$work/xvfb.fifo"
    mkfifo "$work/xvfb.fifo"
    touch "$work/xauth"
    # The server takes every cookie of its file, whatever display it names.
    xauth -q -f "$work/xauth" add :0 . "$cookie"
    Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$work/xauth" \
      -screen 0 "${2:-1024x768}x24" 3>"$work/xvfb.fifo" 2>"$work/xvfb.log" &
    server=$!
    display=
    read -r -t 30 display <"$work/xvfb.fifo" || true
    if [ -n "$display" ]; then
      xauth -q -f "$work/xauth" add ":$display" . "$cookie"
      if DISPLAY=":$display" XAUTHORITY="$work/xauth" mv_x_answers; then
        status=0
        DISPLAY=":$display" XAUTHORITY="$work/xauth" MV_SESSION_DIR="$work" "$1" || status=$?
        kill $server 2>/dev/null || true
        wait $server 2>/dev/null || true
        [ $status -eq 0 ] || mv_session_logs ":$display"
        return $status
      fi
    fi
    echo "virtual screen ${display:-?} did not take a client (try $try):"
    cat "$work/xvfb.log"
    kill $server 2>/dev/null || true
    wait $server 2>/dev/null || true
  done
  return 1
}

# mv_session_logs DISPLAY: prints what a failed session leaves to read: the
# program's output and the virtual server's log.
mv_session_logs() {
  if [ -s "$work/program.log" ]; then
    echo "--- the program's output:"
    tail -n 40 "$work/program.log"
  fi
  echo "--- the virtual screen $1 (its log):"
  cat "$work/xvfb.log"
}

# mv_x_answers: true once the screen in $DISPLAY answers a client (30 s at most).
mv_x_answers() {
  local i
  for i in $(seq 1 120); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

# mv_histogram_fixture IMAGE WANT: writes a gray BMP whose levels 0..127
# are twice as common as 128..255, and the part of its histogram plot the
# screen must then show: levels 1..119 (x = 2 .. 240) along the top line
# (the highest count reaches it), white below, the base line at row 127.
mv_histogram_fixture() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
levels = np.arange(256, dtype=np.uint8)
img = np.stack([levels, levels, np.concatenate([levels[:128], levels[:128]])])
Image.fromarray(img).save(sys.argv[1])
want = np.full((128, 239, 3), 255, np.uint8)
want[0] = 0
want[127] = 0
Image.fromarray(want).save(sys.argv[2])
PY
}

# mv_start_wm: starts a window manager (openbox) on the screen and waits for
# it. Without one, windows stack in the order they were mapped and a
# stay-on-top window is like any other; with one, windows stack by their
# types and states as on a person's desktop. Call before mv_start_program;
# the manager ends with the screen. The test skips without openbox (see
# mv_xvfb_prepare_wm).
mv_start_wm() {
  local i
  openbox --sm-disable >/dev/null 2>&1 &
  for i in $(seq 1 120); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.25
  done
  echo "the window manager did not start"
  return 1
}

# mv_xvfb_prepare_wm PROGRAM: mv_xvfb_prepare for a session with a window
# manager; skips (77) without openbox or xprop as well.
mv_xvfb_prepare_wm() {
  command -v openbox >/dev/null || { echo "openbox missing"; exit 77; }
  command -v xprop >/dev/null || { echo "xprop missing"; exit 77; }
  mv_xvfb_prepare "$1"
}

# mv_xvfb_prepare_mode PROGRAM MODE: mv_xvfb_prepare_wm for MODE wm,
# mv_xvfb_prepare for MODE bare (no window manager).
mv_xvfb_prepare_mode() {
  case $2 in
    wm) mv_xvfb_prepare_wm "$1" ;;
    bare) mv_xvfb_prepare "$1" ;;
    *) echo "mode $2: wm or bare"; exit 2 ;;
  esac
}

# mv_stacked_above UPPER LOWER: true when the window manager stacks window
# UPPER (an id as xdotool prints it) above window LOWER.
mv_stacked_above() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g')
  /usr/bin/python3 - "$1" "$2" $order <<'PY'
import sys
upper, lower, *stack = sys.argv[1:]
ids = [int(w, 16) for w in stack]  # bottom to top
sys.exit(0 if ids.index(int(upper)) > ids.index(int(lower)) else 1)
PY
}

# mv_windows_overlap A B: true when the rectangles of windows A and B (ids
# as xdotool prints them) share pixels.
mv_windows_overlap() {
  local a b
  a=$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2)
  b=$(xdotool getwindowgeometry --shell "$2" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2)
  /usr/bin/python3 - $a $b <<'PY'
import sys
ax, ay, aw, ah, bx, by, bw, bh = map(int, sys.argv[1:])
sys.exit(0 if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah else 1)
PY
}

# mv_frame_on_screen WINDOW WIDTH HEIGHT: waits (10 s at most: a window
# manager frames and moves windows at its own pace) until the frame of
# WINDOW (an id) lies wholly on a WIDTHxHEIGHT screen, the frame's margins
# read from _NET_FRAME_EXTENTS where a window manager runs (none without
# one). Leaves the window's own place in x, y, w and h, and the margins in
# l, r, t and b; false when the frame never came onto the screen.
mv_frame_on_screen() {
  local i info margins
  l= r= t= b=
  for i in $(seq 1 20); do
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    margins=0,0,0,0
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      margins=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    fi
    if [ -n "$margins" ]; then
      IFS=, read -r l r t b <<<"$margins"
      if [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$2" ] &&
        [ $((y + h + b)) -le "$3" ]; then
        return 0
      fi
    fi
    sleep 0.5
  done
  return 1
}

# mv_need_frame_on_screen WINDOW NAME WIDTH HEIGHT: mv_frame_on_screen, and
# the test fails, naming the window NAME and where it stands, when the frame
# never came onto the screen.
mv_need_frame_on_screen() {
  mv_frame_on_screen "$1" "$3" "$4" ||
    mv_fail "the frame of $2 runs off the $3x$4 screen: the window stands at $x,$y, $w x $h, margins $l,$r,$t,$b"
}

# mv_start_program PROGRAM ARGS...: starts it on the screen, stopped at exit;
# its output goes to program.log in the test's folder.
mv_start_program() {
  unset QT_QPA_PLATFORM
  ASAN_OPTIONS=detect_leaks=0 "$@" >>"$MV_SESSION_DIR/program.log" 2>&1 &
  mv_program_pid=$!
  trap 'kill $mv_program_pid 2>/dev/null || true; wait $mv_program_pid 2>/dev/null || true' EXIT
}

# mv_program_ended: when the program that mv_start_program started is no
# longer running, prints what became of it and is true.
mv_program_ended() {
  local status=0
  [ -n "${mv_program_pid:-}" ] || return 1
  if kill -0 "$mv_program_pid" 2>/dev/null &&
    ! grep -q '^[0-9]* (.*) Z' "/proc/$mv_program_pid/stat" 2>/dev/null; then
    return 1
  fi
  # From a subshell the program is no child to wait for (127).
  wait "$mv_program_pid" 2>/dev/null || status=$?
  local how="it ended with status $status"
  [ $status -ne 127 ] || how="it has ended"
  if grep -q "could not connect to display" "$MV_SESSION_DIR/program.log" 2>/dev/null; then
    echo "the program could not reach the screen ($how)"
  else
    echo "the program is no longer running ($how)"
  fi
  return 0
}

# mv_fail MESSAGE: ends the session with MESSAGE; but when the program has
# ended, says that instead, since what the session waited for could never come.
mv_fail() {
  mv_program_ended || echo "$1"
  exit 1
}

# mv_open_image PROGRAM IMAGE: starts PROGRAM with IMAGE and gives its main
# window (named after the image) the keyboard.
mv_open_image() {
  mv_start_program "$1" "$2"
  mv_focus "$(basename "$2")"
  sleep 0.5
}

# mv_focus NAME: waits (30 s at most) for a window whose name contains NAME
# and gives it the keyboard. A window is named before it is mapped, and the
# server refuses the focus to a window not yet shown (BadMatch): the program
# then never becomes active (it opens its plug-ins at its first activation),
# so only a shown window is taken, and the focus is asked again until it took.
mv_focus() {
  local i w
  for i in $(seq 1 120); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null; then
      return 0
    fi
    sleep 0.25
  done
  mv_program_ended || echo "no window named $1"
  return 1
}

# mv_wait_for_picture WANT: screenshots until the picture WANT shows 1:1
# (a minute at most).
mv_wait_for_picture() {
  local shot deadline=$((SECONDS + 60))
  shot=$(dirname "$1")/shot.png
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    import -window root "$shot" 2>/dev/null || continue
    /usr/bin/python3 "$MV_SUPPORT_DIR/screen_match.py" "$1" "$shot" && return 0
  done
  mv_program_ended || echo "$(basename "$1") never appeared on the screen"
  return 1
}

# mv_wait_visible NAME [SECONDS]: waits (30 s unless told) for a visible
# window whose name matches NAME, gives it the keyboard and prints its id;
# fails when none came.
mv_wait_visible() {
  local i w
  for i in $(seq 1 $((4 * ${2:-30}))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$w" ]; then
      xdotool windowfocus --sync "$w" 2>/dev/null || true
      echo "$w"
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# mv_keys_until_visible MAIN KEYS... WINDOW: from the window named MAIN,
# presses KEYS (a menu's way) until a window named WINDOW shows, and prints
# its id. Menus open at their own pace on a busy machine, so the way is
# tried again, five times at most.
mv_keys_until_visible() {
  local main=$1 window=${!#} try key id
  shift
  for try in 1 2 3 4 5; do
    mv_focus "$main" >/dev/null
    sleep 0.5
    for key in "${@:1:$#-1}"; do xdotool key "$key"; sleep 0.4; done
    id=$(mv_wait_visible "$window" 10) && { echo "$id"; return 0; }
    xdotool key Escape Escape Escape
  done
  mv_program_ended >&2 || echo "$window never showed" >&2
  return 1
}

# mv_wait_closed NAME: waits up to 30 s until no visible window matches NAME.
mv_wait_closed() {
  local i
  for i in $(seq 1 120); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
    sleep 0.25
  done
  mv_program_ended || echo "$1 did not close"
  return 1
}

# mv_type_path DIALOG PATH: waits for the file dialog named DIALOG, types
# PATH over its name and presses Enter, and waits until the dialog has gone.
# Keys pressed before the dialog has the keyboard would go to the window
# under it, which on a busy machine is still there for seconds. A path with
# characters beyond ASCII is pasted (Ctrl+V) from the clipboard instead, as
# xdotool drops some of them when it types (a key of its own is remapped
# for each, faster than the program sees the new key map).
mv_type_path() {
  mv_wait_visible "$1" >/dev/null || mv_fail "no file dialog named $1"
  xdotool key ctrl+a
  if LC_ALL=C grep -q '[^ -~]' <<<"$2"; then
    printf %s "$2" | xclip -selection clipboard >/dev/null 2>&1
    xdotool key ctrl+v
  else
    xdotool type --delay 20 "$2"
  fi
  xdotool key Return
  mv_wait_closed "$1"
}

# mv_save_as PATH: from the main window, 名前を付けて保存 to PATH, answering
# Yes to the overwrite question where PATH is there already (as the session
# sees it). Returns once the dialog, and the question, have gone: a message
# box named like the question is then one the save showed.
mv_save_as() {
  local there="" question i
  [ ! -e "$1" ] || there=yes
  mv_keys_until_visible "MovraⅢ - " alt+f a "保存" >/dev/null
  mv_type_path "保存" "$1"
  [ -n "$there" ] || return 0
  question=$(mv_wait_visible "^MovraⅢ\$") || mv_fail "no overwrite question for $1"
  sleep 0.3
  xdotool key y
  for i in $(seq 1 120); do
    xdotool search --onlyvisible --name "^MovraⅢ\$" 2>/dev/null | grep -qx "$question" || return 0
    sleep 0.25
  done
  mv_fail "the overwrite question for $1 stayed"
}

# mv_close_window NAME: asks the visible window whose name matches NAME to
# close, as a window manager's close button does.
mv_close_window() {
  local w
  w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
  [ -n "$w" ] || { echo "no window named $1"; return 1; }
  /usr/bin/python3 "$MV_SUPPORT_DIR/close_window.py" "$w"
}

# mv_settled_shot WINDOW NAME [BEFORE]: screenshots window WINDOW (an id)
# into NAME.ppm in the session's folder (no time stamp in it, so the same
# picture is the same file) once the window shows the same twice in a row
# and, when BEFORE is given, something else than BEFORE.ppm; after 30 s the
# window as it is (what it shows then is for the test's checks to judge).
# With MV_XVFB_SHOTS set, the picture is copied there too.
mv_settled_shot() {
  local i dir=$MV_SESSION_DIR
  rm -f "$dir/last.ppm"
  for i in $(seq 1 60); do
    sleep 0.5
    import -window "$1" "ppm:$dir/next.ppm" 2>/dev/null || continue
    if [ -f "$dir/last.ppm" ] && cmp -s "$dir/next.ppm" "$dir/last.ppm" &&
      { [ -z "${3:-}" ] || ! cmp -s "$dir/next.ppm" "$dir/$3.ppm"; }; then
      break
    fi
    mv "$dir/next.ppm" "$dir/last.ppm"
  done
  [ -f "$dir/next.ppm" ] || mv "$dir/last.ppm" "$dir/next.ppm" 2>/dev/null ||
    mv_fail "no picture of the window for $2"
  mv "$dir/next.ppm" "$dir/$2.ppm"
  if [ -n "${MV_XVFB_SHOTS:-}" ]; then cp "$dir/$2.ppm" "$MV_XVFB_SHOTS/"; fi
}

# mv_measure_features MAIN: from the main window named MAIN, Alt+S, C opens
# the feature options and Enter runs the measurement with them; prints the
# id of the result window once it shows.
mv_measure_features() {
  mv_keys_until_visible "$1" alt+s c "特徴量計測 オプション" >/dev/null
  sleep 0.3
  xdotool key Return
  mv_wait_visible "画像解析結果" || mv_fail "no result window after the measurement" >&2
}

# mv_kernel_dialog_51 MAIN: from the main window named MAIN, Alt+P, G, C
# opens the custom-kernel dialog and Alt+S, End picks 51 x 51, leaving the
# keyboard on the size list; prints the dialog's id.
mv_kernel_dialog_51() {
  local dialog
  dialog=$(mv_keys_until_visible "$1" alt+p g c "カスタムフィルタ オプション") || return 1
  xdotool key alt+s End
  echo "$dialog"
}

# mv_kernel_fill VALUE: from the custom-kernel dialog's size list, sets
# every cell to VALUE: Shift+Tab four times to the fill box, VALUE, Alt+T.
# The keyboard is then on the fill button.
mv_kernel_fill() {
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab
  xdotool key ctrl+a
  xdotool type -- "$1"
  xdotool key alt+t
}
