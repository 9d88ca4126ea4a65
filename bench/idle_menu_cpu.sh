#!/bin/sh
# Cores used by the game while nothing on screen changes, in a window on the software GL driver:
# the bare main menu, the settings panel left open, or the window minimised with the settings
# panel open (under a window manager, which minimising needs; openbox is started when there is
# one). KM_ARGS adds to the game's command line: KM_ARGS="--level 1" with `minimised` measures
# a mission put away (the settings click then lands on the objective dialog's backdrop).
# Usage: xvfb-run -a -s "-screen 0 1920x1080x24" bench/idle_menu_cpu.sh build/release/keldmark $PWD/assets [SECONDS] [menu|settings|minimised]
bin=$1 assets=$2 secs=${3:-10} what=${4:-menu}
dir=$(mktemp -d)
wm=
if [ "$what" = minimised ] && command -v openbox >/dev/null; then
  HOME=$dir openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
HOME=$dir XDG_CACHE_HOME=$dir/cache LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
  "$bin" --assets "$assets" --settings-dir "$dir/settings" --size 1280x720 $KM_ARGS >"$dir/log" 2>&1 &
pid=$!
sleep 8  # start-up, the sounds made, the mission cards drawn
win=$(xdotool search --name '^Keldmark$' 2>/dev/null | head -1)
case $what in
  settings | minimised) xdotool mousemove --window "$win" 100 630 click 1 mousemove --window "$win" 640 700; sleep 4 ;;
esac
[ "$what" = minimised ] && xdotool windowminimize "$win" && sleep 1
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
a=$(ticks); sleep "$secs"; b=$(ticks)
kill $pid; wait $pid 2>/dev/null
[ -n "$wm" ] && kill $wm
hz=$(getconf CLK_TCK)
echo "$what: $(echo "$a $b $hz $secs" | awk '{printf "%.3f", ($2 - $1) / $3 / $4}') cores over $secs s"
rm -rf "$dir"
