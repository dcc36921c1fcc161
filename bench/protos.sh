#!/usr/bin/env bash
# tarnvox-protos against the size of its input: corpora of fixed-form
# sources shaped like LAPACK's SRC/ (bench/gen_fortran.cc) at a few sizes,
# up to about LAPACK's 2,000 files and 870,000 lines, each read with -o,
# -s and -i; prints the median wall time of the runs, lines and bytes per
# second, and the run's summary line.
#
#     bash bench/protos.sh            # 250 to 4,000 files, 5 runs each
#     bash bench/protos.sh --smoke    # 20 files, one run (seconds)
#
# Every run must exit 0 and end with the summary of the expected number of
# routines; otherwise the benchmark stops with "BENCHMARK ABORTED".
source "$(dirname "$0")/../scripts/lib.sh"

smoke=0
case ${1:-} in
"") ;;
--smoke) smoke=1 ;;
*)
    echo "usage: bench/protos.sh [--smoke]" >&2
    exit 2
    ;;
esac
sizes=(250 500 1000 2000 4000)
runs=${BENCH_RUNS:-5}
if [ "$smoke" = 1 ]; then
    sizes=(20)
    runs=1
fi
build_dir=${BENCH_BUILD_DIR:-$ROOT/build-bench}
export LC_ALL=C

need_pkgs cmake g++ make
echo "Building tarnvox-protos (Release) into $build_dir ..."
build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNVOX_TESTS=OFF
PROTOS=$build_dir/tarnvox-protos
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
: "${cxx:=c++}"
helpers=$build_dir/bench-helpers
mkdir -p "$helpers"
for h in gen_fortran measure; do
    if ! [ "$helpers/$h" -nt "$ROOT/bench/$h.cc" ]; then
        flags=()
        [ "$h" = measure ] && flags=(-static)
        "$cxx" -std=c++17 -O2 -Wall -Wextra "${flags[@]}" -o "$helpers/$h" "$ROOT/bench/$h.cc" 2>/dev/null \
            || "$cxx" -std=c++17 -O2 -Wall -Wextra -o "$helpers/$h" "$ROOT/bench/$h.cc"
    fi
done

work=$(mktemp -d "${BENCH_WORKDIR:-$build_dir}/protos.XXXXXX")
trap 'rm -rf "$work"' EXIT
# commas N: N with a comma between each three digits, as the summary has it.
commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
abort() {
    echo "BENCHMARK ABORTED: $*" >&2
    exit 1
}

echo "machine:    $(nproc) cpus, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$smoke" = 1 ] && echo "mode:       --smoke (tiny sizes: these figures mean nothing)"
printf '%7s %9s %8s %9s %12s %8s  %s\n' files lines MB "ms" "lines/s" "MB/s" summary
for files in "${sizes[@]}"; do
    src=$work/src$files
    mkdir -p "$src"
    read -r nfiles nlines nbytes nroutines < <("$helpers/gen_fortran" "$src" "$files" 1) \
        || abort "gen_fortran failed"
    times=()
    for ((r = 0; r <= runs; r++)); do
        rm -f "$work/p.proto" "$work/s.f" "$work/i.h"
        sync -f "$work" 2>/dev/null || true
        read -r secs _ status _ < <("$helpers/measure" -C "$src" -e "$work/err" -- "$PROTOS" \
            -o "$work/p.proto" -s "$work/s.f" -i "$work/i.h" $(cd "$src" && ls))
        [ "$status" = 0 ] || { cat "$work/err" >&2; abort "tarnvox-protos exited with $status"; }
        last=$(tail -n 1 "$work/err")
        [[ $last == "tarnvox-protos: "*" in $(commas "$nfiles") files: "* ]] || abort "no summary: $last"
        routines=$(sed -n 's/^tarnvox-protos: \([0-9,]*\) routines.*/\1/p' <<<"$last" | tr -d ,)
        [ "$routines" = "$nroutines" ] || abort "$routines routines read, $nroutines written by gen_fortran"
        [ "$r" -gt 0 ] && times+=("$secs") # the first run warms up
    done
    median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((${#times[@]} + 1) / 2))p")
    awk -v f="$nfiles" -v l="$nlines" -v b="$nbytes" -v s="$median" -v sum="${last#tarnvox-protos: }" \
        'BEGIN { printf "%7d %9d %8.1f %9.1f %12.0f %8.1f  %s\n", f, l, b / 1e6, s * 1000, l / s, b / 1e6 / s, sum }'
    rm -rf "$src"
done
