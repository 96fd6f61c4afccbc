#!/usr/bin/env bash
# A person's settings hold places narrower than the windows can be: the
# feature result window (least width 409) and the pixel-value window were
# last closed at 300 pixels wide. Under a window manager on a virtual X
# server both must open with their frames at the stored places, only wider;
# and after the result window closes and the program ends, its key still
# holds the stored left and top. (A window manager puts a title bar above a
# window: a window placed by its inside rather than its frame opens that
# much higher and stores the higher place.) Skipped without Xvfb, xdotool,
# openbox, xprop or xwininfo.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
command -v xwininfo >/dev/null || { echo "xwininfo missing"; exit 77; }
mv_xvfb_prepare_wm "$program"
rm -f "$work/bin/movra32.ini"
printf '[sys]\nresultwindow=100,120,300,200\ndumpwindow=420,160,300,150\n' > "$work/bin/movra32.ini"
mv_gray_ramp "$work/img.bmp" "$work/unused.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
# framed_at WINDOW LEFT TOP: the window manager frames at its own pace; the
# frame's corner must come to LEFT, TOP within 10 s and the window be wider
# than the stored 300 pixels.
framed_at() {
  local i x y w extents left top
  for i in \$(seq 1 20); do
    x=\$(xwininfo -id "\$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=\$(xwininfo -id "\$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=\$(xwininfo -id "\$1" | sed -n 's/.*Width: *//p')
    extents=\$(xprop -id "\$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    left=\${extents%%,*}
    top=\$(echo "\$extents" | cut -d, -f3)
    if [ -n "\$top" ] && [ \$((x - left)) -eq \$2 ] && [ \$((y - top)) -eq \$3 ] && [ "\$w" -gt 300 ]; then
      return 0
    fi
    sleep 0.5
  done
  echo "the frame of \$4 stands at \$((x - left)),\$((y - top)) (inside at \$x,\$y, \$w wide), not at \$2,\$3"
  return 1
}
mv_start_wm
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
xdotool key F2
dump=\$(mv_wait_visible "ピクセル値") || mv_fail "no pixel-value window"
framed_at "\$dump" 420 160 "the pixel-value window"
result=\$(mv_measure_features img.bmp)
framed_at "\$result" 100 120 "the result window"
xdotool key alt+c
mv_wait_closed "画像解析結果"
mv_close_window "img.bmp"
for i in \$(seq 1 60); do
  mv_program_ended >/dev/null && break
  sleep 0.5
done
SH
mv_xvfb_run "$work/run.sh"
stored=$(sed -n 's/^resultwindow=//p' "$work/bin/movra32.ini")
case "$stored" in
  100,120,*) echo "both windows opened at their stored places; the result window stored $stored" ;;
  *) echo "the result window stored $stored, not its place 100,120"; exit 1 ;;
esac
