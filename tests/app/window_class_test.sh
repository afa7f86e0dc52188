#!/usr/bin/env bash
# Opens the game's window on a virtual X server and reads what a desktop reads from it:
# the class that matches the launcher's StartupWMClass, and the 256-pixel window icon.
# Skipped (exit 77) without Xvfb or xprop. Usage: window_class_test.sh PEEKSHOT_BINARY
set -euo pipefail
binary=$1
for tool in Xvfb xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "window: skipped: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/peekshot-window-XXXXXX")
xvfb="" game=""
finish() {
  [[ -z "$game" ]] || { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; }
  [[ -z "$xvfb" ]] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap finish EXIT

# The server picks a free display number itself and writes it out, so servers that other
# runs start at the same time never collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "window: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"

env -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_WMCLASS -u SDL_VIDEO_WAYLAND_WMCLASS SDL_AUDIODRIVER=dummy \
  "$binary" --frames 600 --data-dir "$work/data" >"$work/game.log" 2>&1 &
game=$!
id=""
for _ in $(seq 300); do
  id=$(xwininfo -root -tree | awk '/"peekshot"/ {print $1; exit}')
  [[ -n "$id" ]] && break
  kill -0 "$game" 2>/dev/null || { echo "window: the game ended early"; cat "$work/game.log"; exit 1; }
  sleep 0.1
done
[[ -n "$id" ]] || { echo "window: no window named peekshot"; cat "$work/game.log"; exit 1; }

class=$(xprop -id "$id" WM_CLASS)
echo "$class"
[[ "$class" == 'WM_CLASS(STRING) = "io.peekshot.Peekshot", "io.peekshot.Peekshot"' ]] ||
  { echo "window: the class is not the launcher's"; exit 1; }
# The icon is set just after the window maps; a slow (sanitizer) build takes a moment.
for _ in $(seq 100); do
  icon=$(xprop -id "$id" -f _NET_WM_ICON 32c ' = $0 x $1' _NET_WM_ICON)
  [[ "$icon" == "_NET_WM_ICON(CARDINAL) = 256 x 256" ]] && break
  sleep 0.1
done
echo "$icon"
[[ "$icon" == "_NET_WM_ICON(CARDINAL) = 256 x 256" ]] || { echo "window: no 256-pixel icon"; exit 1; }
echo "window: ok"
