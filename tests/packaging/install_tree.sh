#!/usr/bin/env bash
# Installs the build in $1 into the prefix $2, checks the tree a desktop expects and starts the
# installed game headless from an unrelated folder.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install_tree: $*" >&2; exit 1; }
need() { [[ -e $prefix/$1 ]] || fail "missing $1 in the install"; }

need bin/keldmark
need share/keldmark/scenes/Menu.json
need share/keldmark/scenes/GamePlay.json
need share/applications/org.keldmark.Keldmark.desktop
need share/metainfo/org.keldmark.Keldmark.metainfo.xml
for s in 16 24 32 48 64 128 256 512; do
  icon=share/icons/hicolor/${s}x${s}/apps/keldmark.png
  need "$icon"
  # A PNG of the named size: the width and height sit at bytes 16 to 23 of the header.
  dims=$(od -An -tu1 -j16 -N8 "$prefix/$icon" | tr -s ' ' | sed 's/^ //')
  [[ $dims == "0 0 $((s / 256)) $((s % 256)) 0 0 $((s / 256)) $((s % 256))" ]] || fail "$icon is not ${s}x${s} ($dims)"
done
grep -q '^Exec=keldmark$' "$prefix/share/applications/org.keldmark.Keldmark.desktop" || fail "the menu entry does not start keldmark"
grep -q '^Icon=keldmark$' "$prefix/share/applications/org.keldmark.Keldmark.desktop" || fail "the menu entry names no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.keldmark.Keldmark.desktop"
fi
# Nothing of the build's tests or benchmarks goes into the install.
need share/man/man6/keldmark.6.gz
need share/doc/keldmark/copyright
extra=$(find "$prefix" -type f ! -path "$prefix/share/keldmark/*" ! -path "$prefix/share/icons/*" \
  ! -path "$prefix/share/doc/keldmark/*" ! -name keldmark ! -name '*.desktop' ! -name '*.metainfo.xml' \
  ! -name keldmark.6.gz)
[[ -z $extra ]] || fail "unexpected files in the install: $extra"

# The installed game, started from elsewhere, finds its data and plays the menu.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
script=$home/check.txt
printf 'expect GameObject[Canvas/Main Menu].active == true\nframes 30\n' >"$script"
(cd "$home" && env -u KM_ASSETS HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  "$prefix/bin/keldmark" --headless --seed 1 --script "$script") || fail "the installed game did not start"
echo "install_tree: the install is complete and the installed game starts"
