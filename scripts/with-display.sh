#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set and answers,
# otherwise a private Xvfb (with GLX) started for the command and stopped after it.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
command -v Xvfb >/dev/null || { echo "with-display: Xvfb is not installed" >&2; exit 1; }
dir=$(mktemp -d)
# Xvfb picks a free display number itself and writes it to the file; -noreset keeps it
# from resetting (and refusing connections meanwhile) each time its last client leaves.
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset \
  3>"$dir/display" >"$dir/log" 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 1 200); do
  num=$(tr -d '[:space:]' <"$dir/display")
  [ -n "$num" ] && DISPLAY=":$num" xdpyinfo >/dev/null 2>&1 && break
  kill -0 $xpid 2>/dev/null || { echo "with-display: Xvfb failed:" >&2; cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[ -n "${num:-}" ] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$num"
"$@"
