#!/usr/bin/env bash
# What a user waits for: the wrappers of a LAPACK-sized Fortran 77 library
# built with the installed CMake package, from clean and after one source
# changed, in both layouts (one wrapper source, one per routine), at -j1
# and at BENCH_JOBS, against the compile of a C file that a programmer
# would write by hand for the same calls. Whole-command wall times, the
# median of BENCH_RUNS runs; the exit status never depends on a time.
#
#     bash bench/build.sh            2,000 routines (a few minutes)
#     bash bench/build.sh --smoke    40 routines, one run each (seconds)
#
# BENCH_ROUTINES (2000), BENCH_RUNS (3), BENCH_JOBS (the machine's width,
# nproc; less on a machine that others share), BENCH_SEED (1),
# BENCH_BUILD_DIR (build-bench), BENCH_WORKDIR.
source "$(dirname "$0")/../scripts/lib.sh"

smoke=0
case "${1:-}" in
--smoke) smoke=1 ;;
"") ;;
*)
    echo "usage: bench/build.sh [--smoke]" >&2
    exit 2
    ;;
esac
if [ "$smoke" = 1 ]; then
    : "${BENCH_ROUTINES:=40}" "${BENCH_RUNS:=1}"
fi
routines=${BENCH_ROUTINES:-2000}
runs=${BENCH_RUNS:-3}
jobs=${BENCH_JOBS:-$(nproc)}
seed=${BENCH_SEED:-1}
build_dir=${BENCH_BUILD_DIR:-$ROOT/build-bench}
for v in routines runs jobs seed; do
    if ! [[ ${!v} =~ ^[0-9]+$ ]] || { [ "$v" != seed ] && [ "${!v}" -lt 1 ]; }; then
        echo "bench: $v must be a whole number of at least 1, not '${!v}'" >&2
        exit 2
    fi
done
export LC_ALL=C

need_pkgs cmake g++ gcc gfortran make ninja-build python3

echo "Building the tools (Release) into $build_dir ..."
build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNVOX_TESTS=OFF
mkdir -p "${BENCH_WORKDIR:-$build_dir}"
work=$(mktemp -d "${BENCH_WORKDIR:-$build_dir}/build-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

lib=$work/lib
python3 "$ROOT/bench/gen_flib.py" "$routines" "$seed" "$lib"
cat >"$lib/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(flib C Fortran)
find_package(tarnvox CONFIG REQUIRED)
tarnvox_detect_conventions(config.h)
file(STRINGS sources.txt sources)
set(layout "")
if(LAYOUT STREQUAL "multi")
  set(layout ONE_FILE_PER_PROTOTYPE)
endif()
tarnvox_add_wrappers(wrappers MODE FORTRAN PROTOTYPES lib.proto HEADER lib_f.h
                     FORTRAN_SOURCES ${sources} ${layout})
add_library(wrappers OBJECT ${wrappers})
target_include_directories(wrappers PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
EOF

lines=$(cat "$lib"/src/*.f | wc -l)
echo
echo "machine: $(nproc) cpus ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "compilers: $(gcc --version | head -1); $(gfortran --version | head -1); $(cmake --version | head -1); ninja $(ninja --version)"
echo "library: $routines routines in as many files ($lines lines), seed $seed; -j$jobs; $runs runs each"

# median SECONDS...: the middle value (the lower of the two middle ones).
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# timed VAR COMMAND...: runs COMMAND (which must succeed, its output kept
# in $work/last.log) and adds its wall seconds to the array VAR.
timed() {
    local var=$1
    shift
    local t0=$EPOCHREALTIME
    "$@" >"$work/last.log" 2>&1 || { cat "$work/last.log"; echo "bench: failed: $*" >&2; exit 1; }
    local t1=$EPOCHREALTIME
    eval "$var+=(\$(awk -v a=\"$t0\" -v b=\"$t1\" 'BEGIN { printf \"%.3f\", b - a }'))"
}

rows=()
# row NAME SECONDS BASELINE-NAME BASELINE-SECONDS
row() {
    rows+=("$(awk -v n="$1" -v t="$2" -v bn="$3" -v b="$4" \
        'BEGIN { printf "| %s | %.2f | %s | %.2f | %.2fx |", n, t, bn, b, t / b }')")
}

for layout in one multi; do
    b=$work/build.$layout
    cmake -G Ninja -S "$lib" -B "$b" -DCMAKE_PREFIX_PATH="$prefix" -DLAYOUT="$layout" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_Fortran_FLAGS_RELEASE=-O2 \
        >"$work/configure.$layout.log" 2>&1 || { cat "$work/configure.$layout.log"; exit 1; }
done

# Compiles of the hand-written C file and of the generated wrapper source
# alone, with the flags of the build.
one=$work/build.one
cmake --build "$one" -j "$jobs" >/dev/null
compile=$(ninja -C "$one" -t commands CMakeFiles/wrappers.dir/lib_f.c.o | tail -1)
hand_t=()
wrap_t=()
extract_t=()
for ((r = 0; r < runs; r++)); do
    timed hand_t gcc -O2 -std=gnu17 -c "$lib/hand.c" -o "$work/hand.o"
    timed wrap_t sh -c "cd '$one' && $compile"
    rm -f "$one/lib_f_interfaces.h.stamp" "$one"/CMakeFiles/tarnvox-interfaces/*.part
    timed extract_t ninja -C "$one" -j "$jobs" lib_f_interfaces.h.stamp
done
hand=$(median "${hand_t[@]}")
wrap=$(median "${wrap_t[@]}")
row "compile of the generated wrapper source alone (gcc -O2)" "$wrap" "hand-written C" "$hand"
row "interfaces: per-source extraction and combine, -j$jobs" "$(median "${extract_t[@]}")" "hand-written C" "$hand"

declare -A clean
declare -A title=([one]="one-file layout" [multi]="per-routine layout")
for layout in one multi; do
    b=$work/build.$layout
    for j in 1 "$jobs"; do
        t=()
        for ((r = 0; r < runs; r++)); do
            cmake --build "$b" --target clean >/dev/null
            timed t cmake --build "$b" -j "$j"
        done
        clean[$layout.$j]=$(median "${t[@]}")
        row "${title[$layout]} from clean, -j$j" "${clean[$layout.$j]}" "hand-written C" "$hand"
    done
done
row "one-file layout from clean, -j$jobs" "${clean[one.$jobs]}" "wrapper source alone" "$wrap"
row "per-routine layout from clean, -j$jobs" "${clean[multi.$jobs]}" "one-file layout" "${clean[one.$jobs]}"

# One source changed: its body (no prototype changes), then the name of an
# argument (its prototype changes: the wrappers compiled with it compile
# again), then back.
victim=$(sed -n "$(((routines + 1) / 2))p" "$lib/sources.txt")
orig=$(cat "$lib/$victim")
for layout in one multi; do
    b=$work/build.$layout
    cmake --build "$b" -j "$jobs" >/dev/null
    body_t=()
    proto_t=()
    for ((r = 0; r < runs; r++)); do
        printf '%s\nC     edited %s\n' "$orig" "$r" >"$lib/$victim"
        timed body_t cmake --build "$b" -j "$jobs"
        grep -q 'Building C object' "$work/last.log" && { echo "bench: a body edit compiled a wrapper" >&2; exit 1; }
        sed 's/\bINFO\b/IERR/g' <<<"$orig" >"$lib/$victim"
        timed proto_t cmake --build "$b" -j "$jobs"
        grep -q 'Building C object' "$work/last.log" || { echo "bench: a renamed argument compiled nothing" >&2; exit 1; }
        printf '%s\n' "$orig" >"$lib/$victim"
        cmake --build "$b" -j "$jobs" >/dev/null
    done
    row "${title[$layout]}, one source's body edited, -j$jobs" "$(median "${body_t[@]}")" "hand-written C" "$hand"
    row "${title[$layout]}, one argument renamed, -j$jobs" "$(median "${proto_t[@]}")" "hand-written C" "$hand"
done

echo
echo "| step | s | against | s | ratio |"
echo "|---|---:|---|---:|---:|"
printf '%s\n' "${rows[@]}"
