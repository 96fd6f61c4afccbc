#!/usr/bin/env bash
# A person's settings come from a larger screen: the main window at
# -50,-50, 3000x2000, the pixel-value window at 1580,980, 3000x2000 and the
# feature result window at -50,-50, 3000x2000. On a 1600x1000 screen, with a
# window manager (MODE wm) or without one (MODE bare), each window must open
# with its frame wholly on the screen, the main window's status bar (the
# bottom of its inside) included. Cut to the screen by the program, none of
# them was moved by the person: once the program has ended, the stored
# places are as they were. Skipped without Xvfb, xdotool or xwininfo, and in
# MODE wm without openbox or xprop.
set -euo pipefail
program=$1
mode=$2
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
command -v xwininfo >/dev/null || { echo "xwininfo missing"; exit 77; }
mv_xvfb_prepare_mode "$program" "$mode"
rm -f "$work/bin/movra32.ini"
printf '[System]\nWindow=-50,-50,3000,2000,0\n[sys]\ndumpwindow=1580,980,3000,2000\nresultwindow=-50,-50,3000,2000\n' \
  >"$work/bin/movra32.ini"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat >"$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# on_screen WINDOW NAME: the frame of WINDOW must come wholly onto the screen.
on_screen() {
  mv_need_frame_on_screen "\$1" "\$2" 1600 1000
  echo "\$2: the window at \$x,\$y, \$w x \$h, margins \$l,\$r,\$t,\$b"
}
[ "$mode" = bare ] || mv_start_wm
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
on_screen "\$(xdotool search --onlyvisible --name img.bmp | head -1)" "the main window"
[ \$((y + h)) -le 1000 ] || mv_fail "the main window's status bar ends at \$((y + h)), below the screen"
xdotool key F2
dump=\$(mv_wait_visible "ピクセル値" || mv_fail "no pixel-value window")
on_screen "\$dump" "the pixel-value window"
result=\$(mv_measure_features img.bmp)
on_screen "\$result" "the result window"
xdotool key alt+c
mv_wait_closed "画像解析結果" || mv_fail "the result window did not close"
mv_close_window "img.bmp"
for i in \$(seq 1 60); do
  mv_program_ended >/dev/null && break
  sleep 0.5
done
SH
mv_xvfb_run "$work/run.sh" 1600x1000
status=0
check() {
  local stored
  stored=$(sed -n "s/^$1=//p" "$work/bin/movra32.ini")
  if [ "$stored" = "$2" ]; then
    echo "$1: stored $stored, as it was"
  else
    echo "$1: stored $stored, not $2 as it was"
    status=1
  fi
}
check Window -50,-50,3000,2000,0
check dumpwindow 1580,980,3000,2000
check resultwindow -50,-50,3000,2000
exit $status
