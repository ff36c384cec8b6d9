#!/usr/bin/env bash
# Heavy recordings: a 3840x2160 + 1920x1080 HEVC pair (20 Mb/s, with grain) played at 1.0 beside
# FFmpeg decoding the same two streams to nothing; and the 1080p + 720p H.264 pair at 1.0 and
# 2.0, which must still show every picture. The sound goes to a null output that takes it at a
# device's pace, so underruns are counted on a machine without sound. Each figure is followed by
# the load average while it was taken: on a shared machine, other work takes the decoders' time.
# Usage: bench/heavy_bench.sh [BUILD_DIR] [SECONDS]   (samples go to BUILD_DIR/bench-data)
# SECONDS (60) is the length of the generated 4K pair; x265's ultrafast preset writes it at the
# same bit rate several times faster than its default, and the grain keeps decoding as heavy.
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
data="$build/bench-data"
mkdir -p "$data"
gen="$build/tools/samplegen/kivo-samplegen"
heavy="$data/hevc4k_${seconds}s.mp4"
light="$data/two_60s.mp4"
[ -f "$heavy" ] || "$gen" file "$heavy" --front 3840x2160 --rear 1920x1080 --codec hevc \
    --seconds "$seconds" --noise --bitrate 20000000 --preset ultrafast >/dev/null
[ -f "$light" ] || "$gen" file "$light" --front 1920x1080 --rear 1280x720 --seconds 60 \
    --noise --bitrate 8000000 >/dev/null

export QT_QPA_PLATFORM=offscreen
load() { echo "(load $(cut -d' ' -f1-3 /proc/loadavg))"; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
# CPU seconds and peak resident MB of a command.
measure() { /usr/bin/time -f "%U %S %M" "$@" 2>&1 >/dev/null | tail -n 1 |
    awk '{printf "%.2f s CPU, peak %d MB", $1 + $2, $3 / 1024}'; }
play() { # FILE RATE SECONDS
    local wall
    wall=$(awk -v r="$2" -v s="$3" 'BEGIN { printf "%d", s * 1000 / r }')
    "$build/player/kivoplayer" "$1" --window 1400x520 --rate "$2" --quit-after "$wall" --stats \
        --null-sound 2>/dev/null
}

echo "== ${seconds} s of 3840x2160 + 1920x1080 HEVC at 30 pictures per second, rate 1.0"
echo "ffmpeg decoding both streams to nothing: $(measure ffmpeg -v error -threads 0 \
    -i "$heavy" -map 0:v:0 -map 0:v:1 -f null -) $(load)"
echo "engine: $(play "$heavy" 1.0 "$seconds") $(load)"

echo "== 60 s of 1920x1080 + 1280x720 H.264"
echo "ffmpeg decoding both streams to nothing: $(measure ffmpeg -v error -threads 0 \
    -i "$light" -map 0:v:0 -map 0:v:1 -f null -) $(load)"
for rate in 1.0 2.0; do
    echo "engine at $rate: $(play "$light" "$rate" 60) $(load)"
done
