#!/bin/sh
# rtfdump_text_speed.sh BUILD_DIR: times "rtfdump --text" (a release build) on the benchmark's 20 MB
# document, best of five runs, against the goal of 100 MB/s, as wall time and as processor time (user +
# system, which a busy machine inflates less). The times include the program's start. (rtf_reader_bench
# checks the hostile shapes in process, where the start does not blur small inputs.)
set -eu
build=${1:?usage: rtfdump_text_speed.sh BUILD_DIR}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/rtf/rtf_bench_files" "$dir"

# "wall processor" seconds of one run, output discarded.
run() {
    /usr/bin/time -o "$dir/time" -f "%e %U %S" "$build/tests/tools/rtfdump/rtfdump" --text "$1" > /dev/null
    tail -n 1 "$dir/time" | awk '{ printf "%s %.2f\n", $1, $2 + $3 }'
}
min() { echo "if ($1 < $2) $1 else $2" | bc -l; }

wall=999
cpu=999
for i in 1 2 3 4 5; do
    set -- $(run "$dir/document.rtf")
    wall=$(min "$1" "$wall")
    cpu=$(min "$2" "$cpu")
done
mb=$(echo "$(stat -c %s "$dir/document.rtf") / 1048576" | bc -l)
printf 'document.rtf %.1f MB: wall %.2f s = %.0f MB/s, processor %.2f s = %.0f MB/s (goal 100)\n' \
    "$mb" "$wall" "$(echo "$mb / $wall" | bc -l)" "$cpu" "$(echo "$mb / $cpu" | bc -l)"

