#!/bin/sh
# The peak heap of a run split by who asked for it: the GL driver (its own allocations and the
# shader code it builds), the sound library, the physics and navigation libraries, and the game.
# Needs heaptrack (Debian package "heaptrack").
# Usage: bench/heap_by_library.sh build/release/keldmark $PWD/assets [GAME OPTIONS...]
#   e.g. ... --frames 60                      (the menu)
#        ... --scene npc-stress --frames 300  (the stress scene)
set -eu
bin=$1 assets=$2
shift 2
command -v heaptrack >/dev/null || { echo "heaptrack is not installed (apt-get install heaptrack)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ALSOFT_DRIVERS=null heaptrack -o "$dir/run" "$bin" --assets "$assets" --offscreen --size 1280x720 \
  --settings-dir "$dir/settings" "$@" >"$dir/log" 2>&1
heaptrack_print -f "$dir/run.zst" -p 1 -a 0 -T 0 -l 0 -n 5000 -s 0 >"$dir/peaks.txt" 2>&1
python3 - "$dir/peaks.txt" <<'EOF'
import re, sys
lines = open(sys.argv[1]).read().split("\n")
units = {"": 1 / 1048576, "K": 1 / 1024, "M": 1, "G": 1024}
groups, game = {}, {}
for i, line in enumerate(lines):
    m = re.match(r"^([\d.]+)([KMG]?)B? peak memory consumed over", line)
    if not m:
        continue
    mb = float(m.group(1)) * units[m.group(2)]
    fn = lines[i + 1].strip() if i + 1 < len(lines) else ""
    lib = lines[i + 2].strip() if i + 2 < len(lines) else ""
    where = lib if lib.startswith("in ") else fn
    if fn.startswith("0x") and lib == "in ??":
        who = "GL driver: shader code it built"
    elif any(k in where for k in ("swrast", "LLVM", "EGL", "GLES", "glapi", "GLdispatch", "gallium")):
        who = "GL driver"
    elif "openal" in where:
        who = "sound library (its mixer and our sounds)"
    elif "Bullet" in where or "LinearMath" in where:
        who = "physics library"
    elif "Detour" in where or "Recast" in where:
        who = "navigation library"
    elif "keldmark" in where:
        who = "game"
        game[fn[:70]] = game.get(fn[:70], 0) + mb
    else:
        who = "other"
    groups[who] = groups.get(who, 0) + mb
for line in lines:
    if line.startswith("peak heap memory consumption"):
        print(line)
for who, mb in sorted(groups.items(), key=lambda x: -x[1]):
    print(f"{mb:8.2f} MB  {who}")
print("the game's largest:")
for fn, mb in sorted(game.items(), key=lambda x: -x[1])[:8]:
    print(f"{mb:8.2f} MB  {fn}")
EOF
