#!/usr/bin/env bash
# Installs the build into a fresh prefix, plays a few headless frames from there with the
# installed assets, and validates the launcher files a desktop reads.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/peekshot-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/peekshot share/peekshot/assets/scenes/Intro.json \
         share/applications/io.peekshot.Peekshot.desktop \
         share/metainfo/io.peekshot.Peekshot.metainfo.xml share/man/man6/peekshot.6 \
         share/icons/hicolor/48x48/apps/io.peekshot.Peekshot.png \
         share/icons/hicolor/512x512/apps/io.peekshot.Peekshot.png; do
  [[ -e "$prefix/$f" ]] || { echo "install: $f is missing"; exit 1; }
done

# The installed binary must find the installed assets on its own.
unset PEEKSHOT_ASSETS
data=$(mktemp -d "$prefix/data-XXXXXX")
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/peekshot" --headless --frames 5 \
  --data-dir "$data" --screenshot "5:$prefix/frame.png" 2>"$prefix/stderr" ||
  { cat "$prefix/stderr"; exit 1; }
[[ -s "$prefix/frame.png" ]] || { echo "install: no frame was drawn"; exit 1; }

desktop-file-validate "$prefix/share/applications/io.peekshot.Peekshot.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.peekshot.Peekshot.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$prefix/share/metainfo/io.peekshot.Peekshot.metainfo.xml"; exit 1; }
echo "install: ok"
