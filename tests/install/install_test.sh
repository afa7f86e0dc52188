#!/usr/bin/env bash
# Installs the build into a fresh prefix, plays a few headless frames from there with the
# installed assets, and validates the launcher files a desktop reads. With a second
# argument, `games`, it first configures a copy of the build for the Debian games layout
# (binary in games/, data in share/games/peekshot) and installs that.
set -euo pipefail
build_dir=$1
layout=${2:-default}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/peekshot-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

bindir=bin
datadir=share/peekshot
if [[ "$layout" == games ]]; then
  bindir=games
  datadir=share/games/peekshot
  # A build of its own: the layout is compiled into the binary.
  source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")
  games_build="$prefix/build"
  # No optimisation: only the layout is under test, and it builds fastest.
  cmake -S "$source_dir" -B "$games_build" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DCMAKE_INSTALL_BINDIR=games -DPEEKSHOT_INSTALL_DATADIR=share/games/peekshot >/dev/null
  cmake --build "$games_build" --target peekshot -j 6 >/dev/null
  build_dir=$games_build
fi

cmake --install "$build_dir" --prefix "$prefix/usr" >/dev/null
for f in "$bindir/peekshot" "$datadir/assets/scenes/Intro.json" \
         share/applications/io.peekshot.Peekshot.desktop \
         share/metainfo/io.peekshot.Peekshot.metainfo.xml share/man/man6/peekshot.6 \
         share/icons/hicolor/48x48/apps/io.peekshot.Peekshot.png \
         share/icons/hicolor/512x512/apps/io.peekshot.Peekshot.png \
         share/icons/hicolor/scalable/apps/io.peekshot.Peekshot.svg; do
  [[ -e "$prefix/usr/$f" ]] || { echo "install: $f is missing"; exit 1; }
done

# The installed binary must find the installed assets on its own, from any folder.
unset PEEKSHOT_ASSETS
data=$(mktemp -d "$prefix/data-XXXXXX")
(cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/usr/$bindir/peekshot" --headless \
  --frames 5 --data-dir "$data" --screenshot "5:$prefix/frame.png") 2>"$prefix/stderr" ||
  { cat "$prefix/stderr"; exit 1; }
[[ -s "$prefix/frame.png" ]] || { echo "install: no frame was drawn"; exit 1; }

desktop-file-validate "$prefix/usr/share/applications/io.peekshot.Peekshot.desktop"
appstreamcli validate --no-net --pedantic "$prefix/usr/share/metainfo/io.peekshot.Peekshot.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$prefix/usr/share/metainfo/io.peekshot.Peekshot.metainfo.xml"; exit 1; }
echo "install: ok ($layout layout)"
