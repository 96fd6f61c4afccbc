#!/usr/bin/env bash
# A person opens a large picture (8192x8192, 24-bit BMP) on a virtual X
# server and saves it with Ctrl+S onto another large picture, answering Yes
# to the overwrite question; the program is killed (SIGKILL) about 0.25 s
# after it starts writing. The folder then holds the target alone, whole:
# the old picture or the new one, and no temporary file. Skipped without
# Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
mkdir "$work/src" "$work/out"
/usr/bin/python3 - "$work/src/big.bmp" "$work/out/kill.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
x = np.arange(8192, dtype=np.uint16)[None, :]
y = np.arange(8192, dtype=np.uint16)[:, None]
new = np.stack([(x * 3 + y * 2) % 256, (x + y) % 256, (x ^ y) % 256], axis=2).astype(np.uint8)
Image.fromarray(new).save(sys.argv[1])
Image.fromarray(255 - new).save(sys.argv[2])
PY
cp "$work/out/kill.bmp" "$work/old.bmp"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
mv_open_image "$work/bin/$(basename "$program")" "$work/src/big.bmp"
mv_keys_until_visible "big.bmp" ctrl+s "保存" >/dev/null
mv_type_path "保存" "$work/out/kill.bmp"
mv_wait_visible "^MovraⅢ\\\$" >/dev/null || mv_fail "no overwrite question"
xdotool key y
# The save has started once the program holds a file open in the target's
# folder (unnamed files show there too, as "#inode (deleted)").
writing=
for i in \$(seq 1 600); do
  if find /proc/\$mv_program_pid/fd -lname "$work/out/*" 2>/dev/null | grep -q .; then writing=1; break; fi
  sleep 0.02
done
[ -n "\$writing" ] || { echo "the program never wrote into the folder"; exit 1; }
sleep 0.25
kill -KILL \$mv_program_pid
wait \$mv_program_pid || true
SH
mv_xvfb_run "$work/run.sh"
[ "$(ls -A "$work/out")" = kill.bmp ] || { echo "left beside the target:"; ls -la "$work/out"; exit 1; }
if cmp -s "$work/out/kill.bmp" "$work/old.bmp"; then
  echo "killed while saving: the old picture is kept"
  exit 0
fi
/usr/bin/python3 - "$work/out/kill.bmp" "$work/src/big.bmp" <<'PY'
import sys
import numpy as np
from PIL import Image
saved = np.asarray(Image.open(sys.argv[1]).convert("RGB"))
want = np.asarray(Image.open(sys.argv[2]).convert("RGB"))
assert saved.shape == want.shape and np.array_equal(saved, want), "kill.bmp is neither the old picture nor the new one"
print("the save had ended: the new picture is whole")
PY
