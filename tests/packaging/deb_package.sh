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
for f in ./usr/bin/keldmark ./usr/share/keldmark/scenes/Menu.json ./usr/share/applications/org.keldmark.Keldmark.desktop \
  ./usr/share/icons/hicolor/256x256/apps/keldmark.png ./usr/share/metainfo/org.keldmark.Keldmark.metainfo.xml; do
  grep -qx "$f" <<<"$listing" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$work/root"
if readelf -S "$work/root/usr/bin/keldmark" | grep -q "\.symtab"; then fail "the packaged binary is not stripped"; fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf 'expect GameObject[Canvas/Main Menu].active == true\nframes 30\n' >"$home/check.txt"
(cd "$home" && env -u KM_ASSETS HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  "$work/root/usr/bin/keldmark" --headless --seed 1 --script "$home/check.txt") || fail "the packaged game did not start"
echo "deb_package: the package is complete and its game starts"
