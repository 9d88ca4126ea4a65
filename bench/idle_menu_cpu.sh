#!/bin/sh
# Cores used by the game at the idle main menu, in a window on the software GL driver.
# Usage: xvfb-run -a -s "-screen 0 1920x1080x24" bench/idle_menu_cpu.sh build/release/keldmark $PWD/assets [SECONDS]
bin=$1 assets=$2 secs=${3:-10}
dir=$(mktemp -d)
HOME=$dir XDG_CACHE_HOME=$dir/cache LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
  "$bin" --assets "$assets" --settings-dir "$dir/settings" --size 1280x720 >"$dir/log" 2>&1 &
pid=$!
sleep 8  # start-up, the sounds made, the mission cards drawn
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
a=$(ticks); sleep "$secs"; b=$(ticks)
kill $pid; wait $pid 2>/dev/null
hz=$(getconf CLK_TCK)
echo "idle menu: $(echo "$a $b $hz $secs" | awk '{printf "%.3f", ($2 - $1) / $3 / $4}') cores over $secs s"
rm -rf "$dir"
