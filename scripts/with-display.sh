#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set, otherwise a
# private Xvfb (with GLX) started for the command and stopped after it.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
command -v Xvfb >/dev/null || { echo "with-display: Xvfb is not installed" >&2; exit 1; }
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { num=$n; break; }
done
[ -n "${num:-}" ] || { echo "with-display: no free display number" >&2; exit 1; }
Xvfb ":$num" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/tmp/xvfb-$num.log 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null' EXIT
export DISPLAY=":$num"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 $xpid 2>/dev/null || { echo "with-display: Xvfb failed:" >&2; cat /tmp/xvfb-$num.log >&2; exit 1; }
  sleep 0.1
done
"$@"
