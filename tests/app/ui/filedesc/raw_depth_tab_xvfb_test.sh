#!/usr/bin/env bash
# A person opens a 16-bit raw file on a virtual X server while the program
# INI remembers 16 bits: in "ファイルの詳細" Tab goes from 幅 to 高さ and on
# into 深さ, where Space lands on the chosen 16 and changes nothing; Enter is
# OK. The screen must show the samples read as 16 bits (0 and 65535 as
# black and white) pixel for pixel, and the INI written at the close still
# says 16 bits. Read as 8 bits the picture would be another. Skipped without
# Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
# The copied folder's files may be links to the build's: the INI is a new file.
rm -f "$work/bin/movra32.ini"
printf '[RawDesc]\nWidth=64\nHeight=48\nDepth=16\nColor=0\nPlanar=0\nEndian=0\n' > "$work/bin/movra32.ini"
/usr/bin/python3 - "$work/pic.raw" "$work/want.png" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:48, 0:64]
white = ((x // 4) * 3 + y // 4) % 5 < 2
np.where(white, 65535, 0).astype("<u2").tofile(sys.argv[1])
Image.fromarray(np.where(white, 255, 0).astype(np.uint8)).save(sys.argv[2])
PY
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_start_program "$work/bin/$(basename "$program")" "$work/pic.raw"
mv_wait_visible "ファイルの詳細" >/dev/null || mv_fail "no description dialog"
xdotool key Tab     # 幅 -> 高さ
xdotool key Tab     # 高さ -> 深さ
xdotool key space
xdotool key Return
mv_wait_closed "ファイルの詳細"
mv_wait_for_picture "$work/want.png"
mv_close_window "pic.raw"
wait \$mv_program_pid
SH
mv_xvfb_run "$work/run.sh"
/usr/bin/python3 - "$work/bin/movra32.ini" <<'PY'
import configparser
import sys
ini = configparser.ConfigParser()
ini.read(sys.argv[1], encoding="utf-8")
depth = ini.get("RawDesc", "Depth", fallback=None)
if depth != "16":
    sys.exit(f"the INI says Depth={depth}, not 16")
print("read as 16 bits, and the INI keeps 16")
PY
