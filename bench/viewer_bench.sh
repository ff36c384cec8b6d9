#!/usr/bin/env bash
# The main window playing the 60 s 1920x1080 + 1280x720 sample at 1.0 and 2.0 beside FFmpeg
# decoding the same two streams to nothing; and a folder of 10,000 recordings from its choice to
# the list shown, beside find over the same tree.
# Usage: bench/viewer_bench.sh [BUILD_DIR]   (samples go to BUILD_DIR/bench-data)
set -euo pipefail
build=${1:-build}
data="$build/bench-data"
card="$data/viewer-card"
mkdir -p "$card/NORMAL"
sample="$card/NORMAL/130405_120000_I1.mp4"
[ -f "$sample" ] || "$build/tools/samplegen/kivo-samplegen" file "$sample" --front 1920x1080 \
    --rear 1280x720 --seconds 60 --noise --bitrate 8000000 >/dev/null
runner=()
if [ -z "${DISPLAY:-}" ]; then
    runner=(xvfb-run -a -s "-screen 0 1280x800x24")
fi
export KIVO_NO_SOUND=1

cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -n 1 | awk '{print $1 + $2}'; }
echo "== the main window playing 60 s of 1920x1080 + 1280x720 at 30 pictures per second"
ff=$(cpu ffmpeg -v error -threads 0 -i "$sample" -map 0:v:0 -map 0:v:1 -f null -)
echo "ffmpeg decoding both streams to nothing: ${ff} s CPU"
for index in 3 5; do
    line=$("${runner[@]}" "$build/bench/viewer_bench" play "$card" "$index" 60 2>/dev/null |
        grep '^viewer')
    echo "$line"
    ours=$(echo "$line" | awk '{print $9}')
    position=$(echo "$line" | awk '{print $12}')
    awk -v a="$ours" -v b="$ff" -v p="$position" \
        'BEGIN { printf "  CPU ratio viewer / ffmpeg (per second played): %.2f\n", (a / p) / (b / 60) }'
done

echo "== a folder of 10,000 recordings"
big="$data/viewer-10000"
"$build/bench/scan_bench" --recordings 10000 --runs 1 --card "$big" | grep card
"${runner[@]}" "$build/bench/viewer_bench" list "$big" 2>/dev/null | grep folder
start=$(date +%s%N)
find "$big" >/dev/null
echo "find over the same tree: $(( ($(date +%s%N) - start) / 1000000 )) ms"
