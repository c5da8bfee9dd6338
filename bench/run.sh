#!/usr/bin/env bash
# Benchmark of zelkor on large synthetic OpenAir files.
#
#   bash bench/run.sh [RECORDS...]
#
# RECORDS defaults to 100000 (about 24 MB of input and 142 MB of map); give several sizes to
# compare them, for example `bash bench/run.sh 100000 1000000` to show that memory stays flat.
# Environment: RUNS (conversions per size, best wall time counts; default 3), SEED (generator
# seed; default 1), TMPDIR (where the temporary folder for input and map is made), SVG (1: convert
# with --svg, which also writes the preview; its size is added as a column), GEOJSON and KML (1:
# with --geojson or --kml, likewise), SPLIT (N: the input split into N files of as many records,
# which are converted into one map: -o MAP PART1 ... PARTN).
#
# It builds zelkor in Release into build-bench/ (without tests), compiles the input generator
# there, writes each input into a temporary folder that is removed at the end, converts it RUNS
# times under /usr/bin/time -v and prints one line per size: records, input and output MB
# (10^6 bytes), best wall seconds, records per second, input and output MB/s, and peak memory
# (the largest maximum resident set size of the runs, in MB). Every conversion must exit with 0
# and write one polyline per record (and, with SVG=1, one outline per record in the preview), or
# the benchmark fails.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$repo/build-bench"
runs=${RUNS:-3}
seed=${SEED:-1}
svg=${SVG:-0}
geojson=${GEOJSON:-0}
kml=${KML:-0}
split=${SPLIT:-1}
if [[ $# -eq 0 ]]; then set -- 100000; fi

for records in "$@"; do
    if ! [[ $records =~ ^[1-9][0-9]*$ ]]; then
        echo "bench/run.sh: RECORDS must be a positive whole number, not '$records'" >&2
        exit 2
    fi
done
for flag in "SVG=$svg" "GEOJSON=$geojson" "KML=$kml"; do
    if [[ ${flag#*=} != 0 && ${flag#*=} != 1 ]]; then
        echo "bench/run.sh: ${flag%%=*} must be 0 or 1, not '${flag#*=}'" >&2
        exit 2
    fi
done
if ! [[ $split =~ ^[1-9][0-9]*$ ]]; then
    echo "bench/run.sh: SPLIT must be a positive whole number, not '$split'" >&2
    exit 2
fi
options=()
if [[ $svg == 1 ]]; then options+=(--svg); fi
if [[ $geojson == 1 ]]; then options+=(--geojson); fi
if [[ $kml == 1 ]]; then options+=(--kml); fi
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "bench/run.sh: RUNS must be a positive whole number, not '$runs'" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "bench/run.sh: /usr/bin/time is missing (sudo apt-get install -y time)" >&2
    exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "building zelkor (Release) into build-bench/ ..."
if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
       cmake --build "$build" -j"$(nproc)" --target zelkor &&
       g++ -std=c++20 -O2 -Wall -Wextra -o "$build/generate_openair" "$repo/bench/generate_openair.cpp"; } \
       >"$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    echo "bench/run.sh: the build failed" >&2
    exit 1
fi

cores=$(nproc)
cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
echo "machine: $cores cores (nproc)${cpu:+, $cpu}; zelkor runs on one thread"

# One time -v report field, by the start of its name.
field() { awk -F': ' -v name="$1" 'index($0, "\t" name) == 1 { print $2; exit }' "$2"; }

results=()
for records in "$@"; do
    input="$tmp/airspace_$records.txt"
    output="$tmp/airspace_$records.mp"
    preview="$tmp/airspace_$records.svg"
    features="$tmp/airspace_$records.geojson"
    volumes="$tmp/airspace_$records.kml"
    echo
    echo "generating $records records (seed $seed) ..."
    "$build/generate_openair" "$records" "$seed" "$input"
    input_bytes=$(stat -c %s "$input")
    # The inputs: the file, or its parts, each starting at a record's comment line.
    inputs=("$input")
    if ((split > 1)); then
        awk -v parts="$split" -v records="$records" -v stem="$tmp/part_" '
            /^\*## / { n++ } { k = n == 0 ? 1 : int((n - 1) * parts / records) + 1; print > (stem k ".txt") }' "$input"
        inputs=()
        for ((k = 1; k <= split; k++)); do inputs+=("$tmp/part_$k.txt"); done
    fi

    best_ns=
    peak_kb=0
    for ((run = 1; run <= runs; run++)); do
        rm -f "$output" "$preview" "$features" "$volumes"
        status=0
        start=$(date +%s%N)
        /usr/bin/time -v -o "$tmp/time.txt" "$build/zelkor" "${options[@]}" -o "$output" "${inputs[@]}" >"$tmp/stdout.txt" 2>&1 || status=$?
        end=$(date +%s%N)
        reported=$(field "Exit status" "$tmp/time.txt")
        if [[ $status -ne 0 || $reported != 0 ]]; then
            cat "$tmp/stdout.txt" "$tmp/time.txt" >&2
            echo "bench/run.sh: zelkor exited with ${reported:-$status} on $records records" >&2
            exit 1
        fi
        rss_kb=$(field "Maximum resident set size" "$tmp/time.txt")
        user_s=$(field "User time" "$tmp/time.txt")
        sys_s=$(field "System time" "$tmp/time.txt")
        elapsed_ns=$((end - start))
        if [[ -z $best_ns || $elapsed_ns -lt $best_ns ]]; then best_ns=$elapsed_ns; fi
        if ((rss_kb > peak_kb)); then peak_kb=$rss_kb; fi
        awk -v r="$run" -v ns="$elapsed_ns" -v u="$user_s" -v s="$sys_s" -v kb="$rss_kb" \
            'BEGIN { printf "  run %d: wall %.3f s (user %.2f s, system %.2f s), peak %.1f MB\n", r, ns / 1e9, u, s, kb * 1024 / 1e6 }'
    done

    output_bytes=$(stat -c %s "$output")
    blocks=$(grep -c '^\[RGN40\]' "$output" || true)
    # Parts may share a record (the same name, class, limits and outline), which is written once.
    shared=$(awk '/ note: [0-9]+ airspaces? also in / { for (i = 1; i <= NF; i++) if ($i == "note:") n += $(i + 1) } END { print n + 0 }' "$tmp/stdout.txt")
    if [[ $blocks -ne $((records - shared)) ]]; then
        echo "bench/run.sh: the map holds $blocks polylines, not $records less $shared shared" >&2
        exit 1
    fi
    preview_column=
    if [[ $svg == 1 ]]; then
        outlines=$(grep -c '^<path class="airspace ' "$preview" || true)
        if [[ $outlines -ne $records ]]; then
            echo "bench/run.sh: the preview holds $outlines outlines, not $records" >&2
            exit 1
        fi
        preview_column=$(awk -v b="$(stat -c %s "$preview")" 'BEGIN { printf " %10.1f", b / 1e6 }')
    fi
    # count_column FILE PATTERN WHAT: the file's size as a column, once it holds a WHAT per record.
    count_column() {
        local n
        n=$(grep -c "$2" "$1" || true)
        if [[ $n -ne $records ]]; then
            echo "bench/run.sh: $1 holds $n $3, not $records" >&2
            exit 1
        fi
        awk -v b="$(stat -c %s "$1")" 'BEGIN { printf " %10.1f", b / 1e6 }'
    }
    if [[ $geojson == 1 ]]; then
        column=$(count_column "$features" '^{"type":"Feature"' features) || exit 1
        preview_column+=$column
    fi
    if [[ $kml == 1 ]]; then
        column=$(count_column "$volumes" '^<Placemark>' placemarks) || exit 1
        preview_column+=$column
    fi
    rm -f "$input" "$output" "$preview" "$features" "$volumes" "$tmp"/part_*.txt

    results+=("$(awk -v n="$records" -v ib="$input_bytes" -v ob="$output_bytes" -v ns="$best_ns" -v kb="$peak_kb" 'BEGIN {
        t = ns / 1e9
        printf "%10d %9.1f %10.1f %8.3f %11.0f %11.1f %12.1f %8.1f", n, ib / 1e6, ob / 1e6, t, n / t, ib / 1e6 / t, ob / 1e6 / t, kb * 1024 / 1e6
    }')$preview_column")
done

version=$(sed -n 's/^project(zelkor VERSION \([^ ]*\).*/\1/p' "$repo/CMakeLists.txt")
commit=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || true)
if [[ -n $commit ]] && ! git -C "$repo" diff --quiet HEAD -- src CMakeLists.txt 2>/dev/null; then commit="$commit+changes"; fi
echo
echo "zelkor $version${commit:+ ($commit)}${options[*]:+ with ${options[*]}}$( ((split > 1)) && echo ", the input in $split files"), best of $runs runs, $cores cores (nproc), MB = 10^6 bytes"
printf "%10s %9s %10s %8s %11s %11s %12s %8s" records "input MB" "output MB" "wall s" "records/s" "input MB/s" "output MB/s" "peak MB"
if [[ $svg == 1 ]]; then printf " %10s" "preview MB"; fi
if [[ $geojson == 1 ]]; then printf " %10s" "geojson MB"; fi
if [[ $kml == 1 ]]; then printf " %10s" "kml MB"; fi
echo
printf "%s\n" "${results[@]}"
