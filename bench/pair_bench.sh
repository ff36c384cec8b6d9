#!/usr/bin/env bash
# A pair (the front and rear camera in files of their own, the rear starting 1 s late) beside the
# same cameras in one file: 60 s of 1920x1080 + 1280x720 H.264 played at 1.0 and 2.0. Per stream
# the pictures due, shown and dropped (target 0 dropped), and "sync": the largest difference, in
# pictures, between the two windows after any presentation, read from the generator's frame code
# (target 0).
# Usage: bench/pair_bench.sh [BUILD_DIR]   (samples go to BUILD_DIR/bench-data)
set -euo pipefail
build=${1:-build}
data="$build/bench-data"
mkdir -p "$data"
gen="$build/tools/samplegen/kivo-samplegen"
one="$data/two_60s.mp4"
front="$data/pair_60s_F.mp4"
rear="$data/pair_60s_R.mp4"
[ -f "$one" ] || "$gen" file "$one" --front 1920x1080 --rear 1280x720 --seconds 60 \
    --noise --bitrate 8000000 >/dev/null
[ -f "$rear" ] || "$gen" pair "$front" "$rear" --front 1920x1080 --rear 1280x720 --seconds 60 \
    --noise --bitrate 8000000 --rear-late 1000 >/dev/null

export KIVO_NO_SOUND=1 QT_QPA_PLATFORM=offscreen
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
play() { # RATE FILE [--rear REAR]
    local wall
    wall=$(awk -v r="$1" 'BEGIN { printf "%d", 60000 / r }')
    "$build/player/kivoplayer" "${@:2}" --window 1400x520 --rate "$1" --quit-after "$wall" \
        --stats 2>/dev/null
}
echo "== 60 s of 1920x1080 + 1280x720 at 30 pictures per second"
for rate in 1.0 2.0; do
    echo "one file at $rate: $(play "$rate" "$one")"
    echo "pair at $rate:     $(play "$rate" "$front" --rear "$rear")"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
