# Helpers for tests that use movra32 on a virtual X server as a person
# would. Sourced by the test scripts and by the sessions they run.

MV_SUPPORT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# mv_xvfb_prepare PROGRAM: skips (77) without xvfb-run or xdotool; sets
# $work to a temporary folder removed at exit, holding a copy of the
# program's folder in $work/bin (the settings it writes stay out of the build).
mv_xvfb_prepare() {
  command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 77; }
  command -v xdotool >/dev/null || { echo "xdotool missing"; exit 77; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -al "$(dirname "$1")" "$work/bin"
}

# mv_beta_on: the copied program starts with the beta functions on, from a
# program INI of its own (the copied folder's files are links to the build's).
mv_beta_on() {
  rm -f "$work/bin/movra32.ini"
  printf '[Option]\nBeta=1\n' > "$work/bin/movra32.ini"
}

# mv_xvfb_run SCRIPT [WIDTHxHEIGHT]: runs SCRIPT (a bash session) on a new
# virtual screen, 1024x768 unless given.
mv_xvfb_run() {
  chmod +x "$1"
  xvfb-run -a -s "-screen 0 ${2:-1024x768}x24" "$1"
}

# mv_start_program PROGRAM ARGS...: starts it on the screen, stopped at exit.
mv_start_program() {
  unset QT_QPA_PLATFORM
  ASAN_OPTIONS=detect_leaks=0 "$@" &
  mv_program_pid=$!
  trap 'kill $mv_program_pid 2>/dev/null || true; wait $mv_program_pid 2>/dev/null || true' EXIT
}

# mv_focus NAME: waits for a window whose name contains NAME and gives it the keyboard.
mv_focus() {
  local i w
  for i in $(seq 1 40); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$w" ]; then
      xdotool windowfocus --sync "$w"
      return 0
    fi
    sleep 0.25
  done
  echo "no window named $1"
  return 1
}

# mv_wait_for_picture WANT: screenshots until the picture WANT shows 1:1.
mv_wait_for_picture() {
  local i shot
  shot=$(dirname "$1")/shot.png
  for i in $(seq 1 40); do
    sleep 0.5
    import -window root "$shot" 2>/dev/null || continue
    /usr/bin/python3 "$MV_SUPPORT_DIR/screen_match.py" "$1" "$shot" && return 0
  done
  echo "$(basename "$1") never appeared on the screen"
  return 1
}

# mv_wait_visible NAME [SECONDS]: waits (10 s unless told) for a visible
# window whose name matches NAME, gives it the keyboard and prints its id;
# fails when none came.
mv_wait_visible() {
  local i w
  for i in $(seq 1 $((4 * ${2:-10}))); do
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
    id=$(mv_wait_visible "$window" 5) && { echo "$id"; return 0; }
    xdotool key Escape Escape Escape
  done
  echo "$window never showed" >&2
  return 1
}

# mv_wait_closed NAME: waits up to 10 s until no visible window matches NAME.
mv_wait_closed() {
  local i
  for i in $(seq 1 40); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
    sleep 0.25
  done
  echo "$1 did not close"
  return 1
}
