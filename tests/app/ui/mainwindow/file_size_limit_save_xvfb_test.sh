#!/usr/bin/env bash
# A person opens a 512x512 colour picture (786,486 bytes as a BMP) on a
# virtual X server, and the running program's file size limit is lowered to
# 614,400 bytes, as `ulimit -f 600` sets it. 名前を付けて保存 to a new name,
# over a file with one name and over a file with two names: each save says
# "ファイルのセーブできませんでした。(-321)", the program keeps running with its
# picture, the old files are as they were and nothing is left beside them.
# With the limit lifted, the picture saves whole. Then, under a limit of 8
# bytes, closing the program says "設定を保存できませんでした。" and the program
# ends well, its folder as it was: no settings file written, none left beside. Skipped without
# Xvfb, xdotool or prlimit.
set -euo pipefail
program=$1
render=$2
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
command -v prlimit >/dev/null || { echo "prlimit missing"; exit 77; }
mv_xvfb_prepare "$program"
rm -f "$work/bin/movra32.ini" "$work/bin/UserFunc/MovraArithmeticFunc.ini"
mkdir "$work/pics" "$work/saves" "$work/kept"
/usr/bin/python3 - "$work/pics/picture.bmp" "$work/saves/one.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
y, x = np.mgrid[0:512, 0:512]
rgb = np.stack([(x + y) % 256, (3 * x) % 256, (x ^ y) % 256], axis=-1).astype(np.uint8)
Image.fromarray(rgb).save(sys.argv[1])
Image.fromarray(np.full((10, 20, 3), 90, np.uint8)).save(sys.argv[2])
PY
[ "$(stat -c %s "$work/pics/picture.bmp")" = 786486 ]
cp "$work/saves/one.bmp" "$work/saves/two.bmp"
ln "$work/saves/two.bmp" "$work/saves/two-other.bmp"
cp -p "$work/saves/one.bmp" "$work/saves/two.bmp" "$work/kept/"
touch -d "2001-01-01 00:00:00" "$work/saves/one.bmp" "$work/saves/two.bmp"

cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
ASAN_OPTIONS=detect_leaks=0 "$render" "ファイルのセーブできませんでした。(-321)" "$work/refused.png"
ASAN_OPTIONS=detect_leaks=0 "$render" "設定を保存できませんでした。" "$work/unsaved.png"
mv_start_program "$work/bin/$(basename "$program")" "$work/pics/picture.bmp"
mv_focus picture.bmp

# limit BYTES: the running program's file size limit (the soft one, which
# can be lifted again).
limit() {
  prlimit --pid \$mv_program_pid --fsize=\$1:
  [ "\$(prlimit --pid \$mv_program_pid --fsize --output SOFT --noheadings | tr -d ' ')" = "\$1" ] ||
    mv_fail "the limit of \$1 was not set"
}
# state: what the folder of the saves holds, each file with its size, time and links.
state() { (cd "$work/saves" && stat -c '%n %s %y %h' \$(ls -A)); }

# refused PATH: 名前を付けて保存 to PATH is refused with the save's message,
# the program keeps its picture and the folder is as it was.
refused() {
  local before
  before=\$(state)
  mv_save_as "\$1"
  mv_wait_for_picture "$work/refused.png" || mv_fail "no save failure message for \$1"
  xdotool key Return
  mv_wait_closed "^MovraⅢ\\\$" || exit 1
  ! mv_program_ended || exit 1
  mv_wait_visible "MovraⅢ - $work/pics/picture.bmp\\\$" >/dev/null || mv_fail "the picture's window is gone"
  [ "\$(state)" = "\$before" ] || { printf 'the save to %s changed the folder:\n%s\n' "\$1" "\$(state)"; exit 1; }
  echo "refused: \$1"
}

limit 614400
refused "$work/saves/new.bmp"
refused "$work/saves/one.bmp"
refused "$work/saves/two.bmp"

limit unlimited
mv_save_as "$work/saves/whole.bmp"
mv_wait_visible "MovraⅢ - $work/saves/whole.bmp\\\$" >/dev/null || mv_fail "the save to whole.bmp did not end"

# The settings written at the end cannot be saved either: the program's
# folder stays as it is.
folder() { (cd "$work/bin" && find . -type f -printf '%p %s %T@ %i\n' | sort); }
before=\$(folder)
limit 8
mv_close_window "MovraⅢ - " || exit 1
mv_wait_for_picture "$work/unsaved.png" || mv_fail "no message on the settings"
xdotool key Return
status=0
wait \$mv_program_pid || status=\$?
[ \$status = 0 ] || { echo "the program ended with status \$status"; exit 1; }
[ "\$(folder)" = "\$before" ] || { echo "the program's folder changed at the end:"; diff <(echo "\$before") <(folder); exit 1; }
SH
mv_xvfb_run "$work/run.sh"

cmp "$work/kept/one.bmp" "$work/saves/one.bmp"
cmp "$work/kept/two.bmp" "$work/saves/two.bmp"
cmp "$work/kept/two.bmp" "$work/saves/two-other.bmp"
/usr/bin/python3 - "$work/pics/picture.bmp" "$work/saves/whole.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
want, got = (np.asarray(Image.open(p).convert("RGB")) for p in sys.argv[1:])
assert np.array_equal(want, got), "the picture saved after the refusals is not the one opened"
PY
echo "every save past the limit was refused; the program kept its picture and ended well"
