#!/usr/bin/env bash
# Runs a test program of the FLTK window layer on an X server of its own.
# Exit status 77 (skipped) when no X server can be started. With
# --window-manager first, a window manager (openbox, from Debian's
# packages) runs on that server before the program; skipped (77) where it
# is not installed. The program finds its name in KV_TEST_WINDOW_MANAGER.
set -u
manager=""
if [ "${1:-}" = "--window-manager" ]; then
  shift
  if ! command -v openbox >/dev/null 2>&1; then
    echo "SKIPPED: no window manager is installed (openbox)"
    exit 77
  fi
  manager=openbox
fi
program=$1
shift
# Inside the server: the window manager first, the program once the manager
# owns the screen ($1: the manager, "" none; then the program and its arguments).
inside='manager=$1; shift
if [ -n "$manager" ]; then
  export KV_TEST_WINDOW_MANAGER=$manager
  "$manager" --sm-disable >/dev/null 2>&1 &
  wm=$!
  for i in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status
fi
exec "$@"'
if command -v xvfb-run >/dev/null 2>&1; then
  # A server number of its own, away from the default 99 that other runs
  # on the machine start from; no reset when the probe of the display
  # closes its connection (a reset would refuse the next one for a moment).
  # Runs started at the same moment (other build trees on the machine) can
  # pick the same free number; the one whose server then fails to start
  # tries another.
  for attempt in 1 2 3 4 5; do
    output=$(xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24 -noreset" bash -c "$inside" _ "$manager" "$program" "$@" 2>&1)
    status=$?
    if [ $status -ne 0 ] && printf '%s' "$output" | grep -q "Xvfb failed to start"; then
      sleep 0.$((RANDOM % 10))
      continue
    fi
    printf '%s\n' "$output"
    exit $status
  done
  printf '%s\n' "$output"
  echo "SKIPPED: no X server could be started (xvfb-run failed)"
  exit 77
fi
if [ -n "${DISPLAY:-}" ] && [ -z "$manager" ]; then
  exec "$program" "$@"
fi
echo "SKIPPED: xvfb-run is not installed and no display is open"
exit 77
