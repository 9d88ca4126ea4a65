#!/bin/bash
# The carousel's mission pictures: drawn once by the game's renderer (offscreen), read back from
# the cache on the next start, and drawn again for a level whose file changed or whose cached
# picture was cut short. Usage: mission_cards_test.sh GAME ASSETS WORKDIR
set -euo pipefail
game=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$assets" "$work/assets"
export XDG_CACHE_HOME="$work/cache" ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
cards="$work/cache/keldmark/cards"

run() {
  printf '%s\n' "$@" > "$work/script.txt"
  "$game" --offscreen --size 640x360 --seed 1 --assets "$work/assets" --settings-dir "$work/settings" \
    --script "$work/script.txt"
}

echo "== first start: every picture is drawn"
run "until MissionCards.drawn == 10 30" "expect MissionCards.fromCache == 0"
test "$(ls "$cards"/*.card | wc -l)" -eq 10

echo "== second start: every picture comes from the cache"
run "frames 3" "expect MissionCards.fromCache == 10" "frames 30" "expect MissionCards.drawn == 0"

echo "== a level file changed and a cached picture cut short: those two are drawn again"
printf ' ' >> "$work/assets/levels/level4.json"
truncate -s 1000 "$cards/level7.card"
run "frames 3" "expect MissionCards.fromCache == 8" "until MissionCards.drawn == 2 10" "frames 30" \
  "expect MissionCards.drawn == 2"
run "frames 3" "expect MissionCards.fromCache == 10"

echo "== a cache base or home that does not exist is left so: the pictures are drawn, nothing is made"
for base in XDG_CACHE_HOME HOME; do
  (
    unset XDG_CACHE_HOME
    export "$base=$work/missing/$base"
    run "until MissionCards.drawn == 10 30" "expect MissionCards.fromCache == 0"
  )
  test ! -e "$work/missing"
done
echo "== mission cards pass"
