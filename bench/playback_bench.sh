#!/usr/bin/env bash
# Plays generated recordings with the engine and with FFmpeg's own tool, side by side.
# Usage: bench/playback_bench.sh [BUILD_DIR]   (writes its samples to BUILD_DIR/bench-data)
set -euo pipefail
build=${1:-build}
data="$build/bench-data"
mkdir -p "$data"
gen="$build/tools/samplegen/kivo-samplegen"
sample="$data/two_60s.mp4"
long="$data/two_180s.mp4"
[ -f "$sample" ] || "$gen" file "$sample" --front 1920x1080 --rear 1280x720 --seconds 60 \
    --noise --bitrate 8000000 >/dev/null
[ -f "$long" ] || "$gen" file "$long" --front 1920x1080 --rear 1280x720 --seconds 180 \
    --noise --bitrate 8000000 >/dev/null

cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}'; }
export KIVO_NO_SOUND=1 QT_QPA_PLATFORM=offscreen

echo "== 60 s of 1920x1080 + 1280x720 at 30 pictures per second"
ff=$(cpu ffmpeg -v error -threads 0 -i "$sample" -map 0:v:0 -map 0:v:1 -f null -)
echo "ffmpeg decoding both streams to nothing: ${ff} s CPU"
for rate in 1.0 2.0; do
    wall=$(awk -v r="$rate" 'BEGIN { printf "%d", 60000 / r }')
    line=$("$build/player/kivoplayer" "$sample" --window 1400x520 --rate "$rate" \
        --quit-after "$wall" --stats 2>/dev/null)
    echo "engine at $rate: $line"
    ours=$(echo "$line" | awk '{for (i = 1; i < NF; i++) if ($i == "cpu") print $(i + 1)}')
    awk -v a="$ours" -v b="$ff" 'BEGIN { printf "  CPU ratio engine / ffmpeg: %.2f\n", a / b }'
done

echo "== open and seek"
"$build/bench/engine_bench" "$sample" --seeks 20
start=$(date +%s%N)
for t in 5 17 29 41 53; do
    ffmpeg -v error -ss "$t.4" -i "$sample" -map 0:v:0 -frames:v 1 -f null - </dev/null
done
echo "ffmpeg seek to an exact picture (key frame before it, then decode): $(( ($(date +%s%N) - start) / 5000000 )) ms each"
start=$(date +%s%N)
ffmpeg -v error -i "$sample" -map 0:v:0 -frames:v 1 -f null - </dev/null
echo "ffmpeg open to first picture: $(( ($(date +%s%N) - start) / 1000000 )) ms"

echo "== drive data of a 3-minute recording"
"$build/bench/engine_bench" "$long" --seeks 1 | grep "drive data"
start=$(date +%s%N)
ffmpeg -v error -i "$long" -map 0 -c copy -f null - </dev/null
echo "ffmpeg reading the whole file (no decoding): $(( ($(date +%s%N) - start) / 1000000 )) ms"
start=$(date +%s%N)
ffmpeg -v error -threads 0 -i "$long" -map 0 -f null - </dev/null
echo "ffmpeg reading and decoding the whole file: $(( ($(date +%s%N) - start) / 1000000 )) ms"
