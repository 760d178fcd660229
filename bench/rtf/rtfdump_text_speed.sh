#!/bin/sh
# rtfdump_text_speed.sh BUILD_DIR: times "rtfdump --text" (a release build) on the benchmark's 20 MB
# document, best of three runs, against the goal of 100 MB/s; then on each hostile shape at 1 MB and
# 4 MB, where a ratio near 4 shows that reading stays linear.
set -eu
build=${1:?usage: rtfdump_text_speed.sh BUILD_DIR}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/rtf/rtf_bench_files" "$dir"

# Wall seconds of one run, output discarded (the exit status of a hostile shape does not matter).
seconds() {
    start=$(date +%s.%N)
    "$build/tests/tools/rtfdump/rtfdump" --text "$1" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

best=999
for run in 1 2 3; do
    s=$(seconds "$dir/document.rtf")
    best=$(echo "if ($s < $best) $s else $best" | bc -l)
done
size=$(stat -c %s "$dir/document.rtf")
printf 'document.rtf: %.1f MB in %.3f s = %.1f MB/s (goal 100)\n' \
    "$(echo "$size / 1048576" | bc -l)" "$best" "$(echo "$size / 1048576 / $best" | bc -l)"

for small in "$dir"/*-1MB.rtf; do
    shape=$(basename "$small" -1MB.rtf)
    one=$(seconds "$small")
    four=$(seconds "$dir/$shape-4MB.rtf")
    printf '%-20s 1 MB %.3f s   4 MB %.3f s   ratio %.1f\n' "$shape" "$one" "$four" \
        "$(echo "$four / $one" | bc -l)"
done
