#!/bin/sh
# whole_process_speed.sh BUILD_DIR: times whole runs of fresh processes (a release build) on the
# benchmark's 20 MB document, as a user meets them: each run starts the program, reads the file and
# writes its result. Best of five runs, as wall time and as processor time (user + system, which a
# busy machine inflates less), with the peak resident memory against the input:
#   rtfdump --text          RTF to plain text by the reader alone      goal 100 MB/s
#   dvconv --to rtf / html  RTF into a document, written back out      goal 30 MB/s
#   dvconv --to text        the document's plain text: the memory it adds above the document
#                           (against --to css, which writes next to nothing)  goal 1.5 x the input
# The times include the program's start. (rtf_reader_bench checks the hostile shapes in process,
# where the start does not blur small inputs; rtf_bridge_bench times RTF into a document cold.)
set -eu
build=${1:?usage: whole_process_speed.sh BUILD_DIR}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/rtf/rtf_bench_files" "$dir"
input="$dir/document.rtf"
mb=$(echo "$(stat -c %s "$input") / 1048576" | bc -l)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

min() { echo "if ($1 < $2) $1 else $2" | bc -l; }
max() { echo "if ($1 > $2) $1 else $2" | bc -l; }

# measure NAME GOAL COMMAND...: five fresh runs, output discarded.
measure() {
    name=$1 goal=$2
    shift 2
    wall=999 cpu=999 peak=0
    for i in 1 2 3 4 5; do
        /usr/bin/time -o "$dir/time" -f "%e %U %S %M" "$@" > /dev/null 2>&1
        read -r w u s m < "$dir/time"
        wall=$(min "$w" "$wall")
        cpu=$(min "$(echo "$u + $s" | bc -l)" "$cpu")
        peak=$(max "$m" "$peak")
    done
    printf '%-22s %.1f MB: wall %.2f s = %.0f MB/s, processor %.2f s = %.0f MB/s (goal %s), peak %.0f MB = %.1f x the input\n' \
        "$name" "$mb" "$wall" "$(echo "$mb / $wall" | bc -l)" "$cpu" "$(echo "$mb / $cpu" | bc -l)" "$goal" \
        "$(echo "$peak / 1024" | bc -l)" "$(echo "$peak / 1024 / $mb" | bc -l)"
}

measure "rtfdump --text" 100 "$build/tests/tools/rtfdump/rtfdump" --text "$input"
# Into files of the temporary folder, where the page's pictures go too.
measure "dvconv --to rtf" 30 "$build/tests/tools/dvconv/dvconv" --to rtf --out "$dir/out.rtf" "$input"
measure "dvconv --to html" 30 "$build/tests/tools/dvconv/dvconv" --to html --out "$dir/out.html" "$input"
measure "dvconv --to css" - "$build/tests/tools/dvconv/dvconv" --to css --out "$dir/out.css" "$input"
document_peak=$peak
measure "dvconv --to text" - "$build/tests/tools/dvconv/dvconv" --to text --out "$dir/out.txt" "$input"
printf 'dvconv --to text adds %.2f x the input above the document (goal 1.5)\n' \
    "$(echo "($peak - $document_peak) / 1024 / $mb" | bc -l)"
