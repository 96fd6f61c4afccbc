#!/usr/bin/env bash
# A person opens the histogram from its menu with the keyboard (Alt+S, H)
# on a virtual X server. The image has levels 0..127 twice as often as
# 128..255, so the plot runs along its top from level 0 to 127 and half way
# down from 128 on, over the base line; the screen must show that plot.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mv_histogram_fixture "$work/img.bmp" "$work/want.png"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/img.bmp"
mv_keys_until_visible img.bmp alt+s h "ヒストグラム" >/dev/null
mv_wait_for_picture "$work/want.png"
SH
mv_xvfb_run "$work/run.sh"
