#!/usr/bin/env bash
# A person tabs through the tone dialog's rule page: movra32 opens a gray
# image on a virtual X server and the keyboard opens the tone-correction
# dialog (Alt+P, C, C) on its rule page. The Tab order follows the layout:
# the choices at the left, the rule page, then OK, キャンセル and プレビュー
# at the right. From the method choice (Alt+M) five presses of Tab pass the
# buttons below it and the rule grid to 追加; Space opens the rule dialog,
# where the rule 0-255 to 255-0 is typed and Enter adds it. One Tab more reaches 編集, and Space opens the rule dialog again
# (Esc). Then Tab is pressed 82 times round the dialog; the chosen rule must
# stay chosen: from the method choice six presses reach 編集 again, and it
# still opens the rule dialog. Three presses on, Space on OK ends the
# dialog. The screen must then show the image inverted, pixel for pixel.
# Had the grid kept Tab for its cells, Space would land in the grid and no
# rule dialog would open. Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_gray_ramp "$work/img.bmp" "$work/want.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
dialog="色調補正 オプション"
tabs() { xdotool key --delay 60 \$(printf 'Tab %.0s' \$(seq 1 "\$1")); sleep 0.3; }
# Space on the focused button must open the rule dialog; Esc closes it
# unless a rule is typed first.
rule_dialog_opens() {
  xdotool key space
  mv_wait_visible "変換ルール" >/dev/null || mv_fail "\$1: no rule dialog, the focus is elsewhere"
  sleep 0.3
}
back_to_dialog() {
  mv_wait_closed "変換ルール"
  mv_focus "\$dialog"
  sleep 0.3
}
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+p c c "\$dialog" >/dev/null
sleep 0.3
xdotool key alt+m; sleep 0.3
tabs 5
rule_dialog_opens 追加
xdotool key ctrl+a; xdotool type 0; xdotool key Tab; xdotool type 255; xdotool key Tab
xdotool type 255; xdotool key Tab; xdotool type 0; sleep 0.2
xdotool key Return
back_to_dialog
tabs 1
rule_dialog_opens 編集
xdotool key Escape
back_to_dialog
tabs 82
xdotool key alt+m; sleep 0.3
tabs 6
rule_dialog_opens "編集 after 82 presses of Tab"
xdotool key Escape
back_to_dialog
tabs 3
xdotool key space
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
