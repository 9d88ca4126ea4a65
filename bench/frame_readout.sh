#!/bin/sh
# Frame-time read-out of the game in a real window on the software GL driver: plays a console
# script (bench/mission2_frames.txt by default) that says `frametimes` and prints its lines.
# Usage: bench/frame_readout.sh BIN ASSETS [SCRIPT] [WIDTHxHEIGHT]
# Run it under a display, e.g. xvfb-run -a -s "-screen 0 2400x1200x24" taskset -c 0,1 bench/frame_readout.sh ...
bin=$1 assets=$2 script=${3:-$(dirname "$0")/mission2_frames.txt} size=${4:-1280x720}
dir=$(mktemp -d)
HOME=$dir XDG_CACHE_HOME=$dir/cache SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null \
  "$bin" --assets "$assets" --settings-dir "$dir/settings" --size "$size" --windowed --script "$script" \
  >"$dir/log" 2>&1
grep -E "render:|frame times" "$dir/log"
rm -rf "$dir"
