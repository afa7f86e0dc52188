#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks it with lintian, installs it with
# dpkg, plays a few headless frames from the installed copy and removes it again.
# It installs into the system, so it needs root; without root, dpkg-deb or lintian it is
# skipped (exit 77) with a message. Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
skip() {
  echo "deb: skipped: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "needs root to install the package (run as root: ctest -R DebianPackage)"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done
status=$(dpkg-query -W -f='${db:Status-Status}' peekshot 2>/dev/null || true)
[[ -z "$status" || "$status" == "not-installed" ]] ||
  skip "a peekshot package is already installed ($status); not touching it"

# dpkg refuses while another dpkg or apt runs (it may be a build on this machine): wait.
dpkg_waiting() {
  local try
  for try in $(seq 90); do
    if dpkg "$@" >"$work/dpkg.log" 2>&1; then return 0; fi
    grep -q "lock" "$work/dpkg.log" || break
    sleep 2
  done
  cat "$work/dpkg.log"
  return 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/peekshot-deb-XXXXXX")
installed=0
finish() {
  local code=$?
  if [[ $installed -eq 1 ]]; then dpkg_waiting -r peekshot || true; fi
  rm -rf "$work"
  exit $code
}
trap finish EXIT

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/peekshot_*.deb)
[[ -f "$deb" ]] || { echo "deb: cpack made no package"; cat "$work/cpack.log"; exit 1; }

# lintian fails on errors; its warnings are shown for the reader.
lintian --info "$deb" | tee "$work/lintian.txt" || { echo "deb: lintian reports errors"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for need in gstreamer1.0-plugins-base gstreamer1.0-plugins-good ca-certificates xdg-utils \
            fonts-dejavu-core libsdl2-2.0-0 libsdl2-mixer-2.0-0; do
  [[ ",$depends," == *", $need"* || ",$depends," == *",$need"* ]] ||
    { echo "deb: Depends lacks $need: $depends"; exit 1; }
done
dpkg-deb -c "$deb" >"$work/contents.txt"
for f in ./usr/games/peekshot ./usr/share/doc/peekshot/copyright ./usr/share/doc/peekshot/changelog.gz \
         ./usr/share/man/man6/peekshot.6.gz ./usr/share/icons/hicolor/scalable/apps/io.peekshot.Peekshot.svg \
         ./usr/share/peekshot/assets/scenes/Intro.json; do
  grep -q " $f\( \|$\)" "$work/contents.txt" || { echo "deb: $f is missing"; exit 1; }
done

installed=1
dpkg_waiting -i "$deb"
version=$(/usr/games/peekshot --version)
[[ "$version" == *"$(dpkg-deb -f "$deb" Version)"* ]] || { echo "deb: --version says '$version'"; exit 1; }
# The installed binary finds the installed assets and the system's font through the link.
env -u PEEKSHOT_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work/home" \
  /usr/games/peekshot --headless --frames 30 --data-dir "$work/data" \
  --screenshot "29:$work/frame.png" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
[[ -s "$work/frame.png" ]] || { echo "deb: the installed game drew no frame"; exit 1; }

dpkg_waiting -r peekshot
installed=0
status=$(dpkg-query -W -f='${db:Status-Status}' peekshot 2>/dev/null || true)
[[ -z "$status" || "$status" == "not-installed" ]] || { echo "deb: after dpkg -r: $status"; exit 1; }
for path in /usr/games/peekshot /usr/share/peekshot /usr/share/doc/peekshot; do
  [[ ! -e "$path" ]] || { echo "deb: $path is left after dpkg -r"; exit 1; }
done
echo "deb: ok ($(basename "$deb"))"
