#!/usr/bin/env bash
# Builds the .deb from the build in $1 inside the folder $2, checks what it declares and holds,
# and starts the game unpacked from it.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "deb_package: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/keldmark_*_amd64.deb 2>/dev/null | head -1)
[[ -n $deb ]] || fail "cpack wrote no package"

[[ $(dpkg-deb -f "$deb" Package) == keldmark ]] || fail "the package is not named keldmark"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenal1 libbullet librecast libgles2; do
  [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
size_kb=$(dpkg-deb -f "$deb" Installed-Size)
echo "deb_package: $(basename "$deb"), installed size $((size_kb / 1024)) MB"

# Everything under /usr, nothing of the build's own folders, the binary stripped.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -v '^\./usr/' <<<"$listing" | grep -v '^\./$' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"
# A game of section games keeps its binary in /usr/games.
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the package's section is not games"
for f in ./usr/games/keldmark ./usr/share/keldmark/scenes/Menu.json ./usr/share/applications/org.keldmark.Keldmark.desktop \
  ./usr/share/icons/hicolor/256x256/apps/keldmark.png ./usr/share/metainfo/org.keldmark.Keldmark.metainfo.xml \
  ./usr/share/doc/keldmark/copyright ./usr/share/doc/keldmark/changelog.gz ./usr/share/man/man6/keldmark.6.gz; do
  grep -qx "$f" <<<"$listing" || fail "the package lacks $f"
done
if grep -q '^\./usr/bin/' <<<"$listing"; then fail "the package still has /usr/bin"; fi
dpkg-deb -x "$deb" "$work/root"
if readelf -S "$work/root/usr/games/keldmark" | grep -q "\.symtab"; then fail "the packaged binary is not stripped"; fi
# The licence of the typeface the binary carries comes with it.
grep -q '^License: bitstream-vera$' "$work/root/usr/share/doc/keldmark/copyright" ||
  fail "the copyright file lacks the built-in font's licence"

# The checkers Debian and the software centres use, where they are installed (tools/setup brings
# desktop-file-utils and appstream; lintian is apt-get install lintian): any error fails, and
# lintian's warnings too.
if command -v lintian >/dev/null; then
  if ! found=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1); then
    grep -v 'running with root privileges' <<<"$found" >&2 || true
    fail "lintian finds errors or warnings in the package"
  fi
else
  echo "deb_package: lintian is not installed; not checked"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/org.keldmark.Keldmark.desktop" ||
    fail "desktop-file-validate rejects the menu entry"
else
  echo "deb_package: desktop-file-validate is not installed; not checked"
fi
if command -v appstreamcli >/dev/null; then
  # --no-net: the screenshots' addresses are not fetched.
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.keldmark.Keldmark.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
else
  echo "deb_package: appstreamcli is not installed; not checked"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf 'expect GameObject[Canvas/Main Menu].active == true\nframes 30\n' >"$home/check.txt"
(cd "$home" && env -u KM_ASSETS HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  "$work/root/usr/games/keldmark" --headless --seed 1 --script "$home/check.txt") || fail "the packaged game did not start"
echo "deb_package: the package is complete and its game starts"
