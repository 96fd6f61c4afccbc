#!/usr/bin/env bash
# A person starts movra32 on a virtual X server and closes it without
# changing anything: the program INI, the parameter INI and the plug-in's
# INI stay the very files they were (same inode, same time), though the
# program and the plug-in set their keys at close. Turning the grid on
# (Ctrl+G) before closing rewrites the program INI alone, with the grid on.
# Skipped without Xvfb or xdotool.
set -euo pipefail
program=$1
support=$(cd "$(dirname "$0")/../../../support" && pwd)
source "$support/xvfb_session.sh"
mv_xvfb_prepare "$program"
rm -f "$work/bin/movra32.ini" "$work/bin/UserFunc/MovraArithmeticFunc.ini"
mkdir -p "$work/bin/data"
rm -f "$work/bin/data/mvopt.ini"
# A parameter INI from an earlier session: the program reads it, and writes
# it only for the functions that run.
printf '[Ave]\nWinSize=5\n' > "$work/bin/data/mvopt.ini"
cat > "$work/run.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
source "$support/xvfb_session.sh"
files=("$work/bin/movra32.ini" "$work/bin/data/mvopt.ini" "$work/bin/UserFunc/MovraArithmeticFunc.ini")

# run KEYS...: starts the program, gives its window the keyboard, presses
# KEYS, closes it and waits for its end.
run() {
  mv_start_program "$work/bin/$(basename "$program")"
  mv_focus "^MovraⅢ\\\$" || exit 1
  sleep 0.5
  local key
  for key in "\$@"; do xdotool key "\$key"; sleep 0.4; done
  mv_close_window "^MovraⅢ\\\$"
  wait \$mv_program_pid || mv_fail "the program did not end well"
}
stamps() { stat -c '%n %i %y' "\${files[@]}"; }

run  # the first start writes the settings of the program and the plug-in
for f in "\${files[@]}"; do [ -f "\$f" ] || { echo "\$f was not written"; exit 1; }; done
touch -m -d @1000000000 "\${files[@]}"  # a rewrite shows even in place
before=\$(stamps)

run
after=\$(stamps)
[ "\$after" = "\$before" ] || { printf 'nothing changed, yet written again:\n%s\n' "\$after"; exit 1; }

run ctrl+g
after=\$(stamps)
[ "\$(head -n 1 <<<"\$after")" != "\$(head -n 1 <<<"\$before")" ] || { echo "the grid was not saved"; exit 1; }
[ "\$(tail -n 2 <<<"\$after")" = "\$(tail -n 2 <<<"\$before")" ] ||
  { printf 'only the program INI changed, yet:\n%s\n' "\$after"; exit 1; }
grep -qx 'Grid=1' "$work/bin/movra32.ini" || { echo "no Grid=1 in the program INI"; exit 1; }
SH
mv_xvfb_run "$work/run.sh"
