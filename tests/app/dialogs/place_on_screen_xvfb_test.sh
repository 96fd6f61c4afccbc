#!/usr/bin/env bash
# A person's settings hold places at the bottom right corner of a 1600x1000
# screen, smaller than the windows can be: the feature result window and the
# pixel-value window at 1500,900, 300x150, the main window at 1500,900,
# 200x150. Each opens larger than that (the result window 409 wide, the
# pixel-value window 470, the main window 300x300) and must still lie wholly
# on the screen, frame included, with a window manager (MODE wm) or without
# one (MODE bare). 閉じる of the result window, clicked where it shows at the
# window's bottom right, closes it. Once the program has ended, the places of
# the windows the person did not move are stored as they were, and the
# pixel-value window, which the person moved, is stored where it then stood.
# Skipped without Xvfb, xdotool or xwininfo, and in MODE wm without openbox
# or xprop.
set -euo pipefail
program=$1
mode=$2
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
command -v xwininfo >/dev/null || { echo "xwininfo missing"; exit 77; }
mv_xvfb_prepare_mode "$program" "$mode"
rm -f "$work/bin/movra32.ini"
printf '[System]\nWindow=1500,900,200,150,0\n[sys]\nresultwindow=1500,900,300,150\ndumpwindow=1500,900,300,150\n' \
  >"$work/bin/movra32.ini"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat >"$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# on_screen WINDOW NAME: waits until the frame of WINDOW lies wholly on the
# screen; then notes NAME with the frame's corner, the window's size and the
# frame's left, right, top and bottom margins in shown.txt; leaves the
# window's own place on the screen in x, y, w and h.
on_screen() {
  mv_need_frame_on_screen "\$1" "\$2" 1600 1000
  echo "\$2 \$((x - l)),\$((y - t)),\$w,\$h \$l,\$r,\$t,\$b" >>"$work/shown.txt"
}
[ "$mode" = bare ] || mv_start_wm
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
on_screen "\$(xdotool search --onlyvisible --name img.bmp | head -1)" Window
xdotool key F2
dump=\$(mv_wait_visible "ピクセル値" || mv_fail "no pixel-value window")
on_screen "\$dump" dumpwindow
xdotool windowmove --sync "\$dump" 200 150
on_screen "\$dump" dumpwindow-moved
result=\$(mv_measure_features img.bmp)
on_screen "\$result" resultwindow
# 閉じる is the window's last button, at its bottom right corner.
xdotool mousemove --sync \$((x + w - 20)) \$((y + h - 14)) click 1
mv_wait_closed "画像解析結果" || mv_fail "閉じる, clicked where it shows, did not close the result window"
mv_close_window "img.bmp"
for i in \$(seq 1 60); do
  mv_program_ended >/dev/null && break
  sleep 0.5
done
SH
mv_xvfb_run "$work/run.sh" 1600x1000
# The stored places: as they were for the windows the person did not move,
# where it stood for the one the person moved.
status=0
cat "$work/shown.txt"
check() {
  local stored
  stored=$(sed -n "s/^$1=//p" "$work/bin/movra32.ini")
  if [ "$stored" = "$2" ]; then
    echo "$1: stored $stored ($3)"
  else
    echo "$1: stored $stored, not $2 ($3)"
    status=1
  fi
}
check Window 1500,900,200,150,0 "not moved"
check resultwindow 1500,900,300,150 "not moved"
check dumpwindow "$(sed -n 's/^dumpwindow-moved \([^ ]*\) .*/\1/p' "$work/shown.txt")" "moved"
[ "$(wc -l <"$work/shown.txt")" -eq 4 ] || status=1
exit $status
