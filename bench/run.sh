#!/usr/bin/env bash
# Measures tarnvox and brastel against the plainest programs that write the
# same bytes: cat for single outputs, bench/mkfiles for the folder of files
# of tarnvox -m. Whole-process wall time (median of several runs) and peak
# RSS, one table at the end. Benchmarks measure: the exit status never
# depends on a time. It does depend on the runs themselves: a run that fails,
# writes to standard error or produces wrong output aborts the benchmark.
#
#     bash bench/run.sh            the full set (a few minutes, ~4 GiB of disk)
#     bash bench/run.sh --smoke    tiny sizes, one run each (seconds)
#
# Sizes and counts come from the environment (see bench/README.md):
# BENCH_PROTOS, BENCH_MULTI_PROTOS, BENCH_RSS_PROTOS, BENCH_BRASTEL_MIB,
# BENCH_RUNS, BENCH_STARTUP_RUNS, BENCH_RSS_RUNS, BENCH_SEED,
# BENCH_BUILD_DIR, BENCH_WORKDIR.
source "$(dirname "$0")/../scripts/lib.sh"

smoke=0
case "${1:-}" in
--smoke) smoke=1 ;;
"") ;;
*)
    echo "usage: bench/run.sh [--smoke]" >&2
    exit 2
    ;;
esac

if [ "$smoke" = 1 ]; then
    : "${BENCH_PROTOS:=200}" "${BENCH_MULTI_PROTOS:=20}" "${BENCH_RSS_PROTOS:=2000}"
    : "${BENCH_BRASTEL_MIB:=1}" "${BENCH_RUNS:=1}" "${BENCH_STARTUP_RUNS:=1}" "${BENCH_RSS_RUNS:=1}"
fi
protos=${BENCH_PROTOS:-100000}
multi_protos=${BENCH_MULTI_PROTOS:-10000}
rss_protos=${BENCH_RSS_PROTOS:-1000000}
brastel_mib=${BENCH_BRASTEL_MIB:-1024}
runs=${BENCH_RUNS:-5}
startup_runs=${BENCH_STARTUP_RUNS:-25}
rss_runs=${BENCH_RSS_RUNS:-3}
seed=${BENCH_SEED:-1}
build_dir=${BENCH_BUILD_DIR:-$ROOT/build-bench}

for v in protos multi_protos rss_protos brastel_mib runs startup_runs rss_runs seed; do
    if ! [[ ${!v} =~ ^[0-9]+$ ]] || { [ "$v" != seed ] && [ "${!v}" -lt 1 ]; }; then
        echo "bench: $v must be a whole number of at least 1, not '${!v}'" >&2
        exit 2
    fi
done

# The runs see the tools' documented environment and nothing that changes
# what they write: no parse trace, the "C" locale.
unset YYDEBUG
export LC_ALL=C

need_pkgs cmake g++ make

# ---------------------------------------------------------------- build
echo "Building the tools (Release) into $build_dir ..."
build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNVOX_TESTS=OFF
TARNVOX=$build_dir/tarnvox
BRASTEL=$build_dir/brastel
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
: "${cxx:=c++}"

helpers=$build_dir/bench-helpers
mkdir -p "$helpers"
static_note=""
compile_helper() { # NAME [EXTRA FLAGS]: bench/NAME.cc -> $helpers/NAME
    local name=$1 src=$ROOT/bench/$1.cc
    shift
    [ "$helpers/$name" -nt "$src" ] && return 0
    "$cxx" -std=c++17 -O2 -Wall -Wextra "$@" -o "$helpers/$name" "$src"
}
compile_helper gen_protos
compile_helper mkfiles
compile_helper measure -static 2>/dev/null || compile_helper measure
if readelf -l "$helpers/measure" 2>/dev/null | grep -q INTERP; then
    static_note="measure is not linked statically here: its own RSS raises every RSS figure"
fi
GEN=$helpers/gen_protos
MKFILES=$helpers/mkfiles
MEASURE=$helpers/measure

# ---------------------------------------------------------------- work folder
work_parent=${BENCH_WORKDIR:-$build_dir}
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -n "${BENCH_WORKDIR:-}" ]; then
    where="BENCH_WORKDIR"
else
    where="under the repository's build-bench, the disk of the work tree"
fi

mib() { echo $((($1 + 1048575) / 1048576)); }

# need_space BYTES WHAT: stops the benchmark when the work folder's disk
# has less room than BYTES.
need_space() {
    local have
    have=$(df -PB1 "$work" | awk 'NR == 2 { print $4 }')
    if [ "$have" -lt "$1" ]; then
        echo >&2
        echo "NOT ENOUGH DISK SPACE for $2: it needs about $(mib "$1") MiB in $work," >&2
        echo "and only $(mib "$have") MiB are free there. Free some space, point BENCH_WORKDIR" >&2
        echo "at a larger disk, or make the sizes smaller (see bench/README.md)." >&2
        exit 1
    fi
}

# Room each case needs at its peak (input, the tool's output, the
# baseline's output, the reference copy). The generated prototypes average
# about 230 bytes and give about 3.8 KB of -f output each; these are
# generous upper bounds.
space_main=$((protos * 16384))
space_multi=$((multi_protos * 36864))
space_rss=$((rss_protos * 6144))
space_brastel=$((brastel_mib * 1048576 * 3 + 1048576))
space_max=$space_main
for s in $space_multi $space_rss $space_brastel; do
    [ "$s" -gt "$space_max" ] && space_max=$s
done
need_space "$space_max" "the largest case"

# ---------------------------------------------------------------- machine
echo
echo "== Machine"
echo "cpus:       $(nproc)"
echo "cpu model:  $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "memory:     $(awk '/^MemTotal/ { printf "%.1f GiB\n", $2 / 1048576 }' /proc/meminfo)"
echo "kernel:     $(uname -srm)"
echo "compiler:   $("$cxx" --version | head -n 1)"
echo "load:       $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
echo "work:       $work ($where)"
echo "filesystem: $(df -PT "$work" | awk 'NR == 2 { printf "%s %s, %.0f GiB, %.0f GiB free\n", $1, $2, $3 / 1048576, $5 / 1048576 }')"
if command -v findmnt >/dev/null; then
    echo "mount:      $(findmnt -no TARGET,OPTIONS -T "$work")"
fi
echo "runs:       median of $runs ($startup_runs for start-up, $rss_runs for the RSS case), after one checked warm-up run each"
[ -n "$static_note" ] && echo "note:       $static_note"
[ "$smoke" = 1 ] && echo "mode:       --smoke (tiny sizes: these figures mean nothing)"

# ---------------------------------------------------------------- running
# abort MESSAGE...: a run went wrong; its figures are worthless.
abort() {
    echo >&2
    echo "BENCHMARK ABORTED: $*" >&2
    exit 1
}

# run_once DIR STDOUT COMMAND...: one measured run in DIR, standard output
# to STDOUT ("-": must stay empty). Sets t and rss. A status other than 0,
# any standard error, or unexpected standard output aborts. Also sets ut
# and st, the CPU seconds in user space and in the kernel.
run_once() {
    local dir=$1 out=$2 line status
    shift 2
    local sink=$out
    [ "$out" = - ] && sink=$work/run.stdout
    # Data that earlier steps left dirty is written back now, not by the
    # kernel in the middle of the timed run.
    sync -f "$work"
    line=$("$MEASURE" -C "$dir" -o "$sink" -e "$work/run.stderr" -- "$@")
    read -r t rss status ut st <<<"$line"
    if [ "$status" != 0 ]; then
        abort "'$*' ended with status $status; its standard error:" \
            "$(head -c 2000 "$work/run.stderr")"
    fi
    if [ -s "$work/run.stderr" ]; then
        abort "'$*' wrote to standard error:" "$(head -c 2000 "$work/run.stderr")"
    fi
    if [ "$out" = - ] && [ -s "$sink" ]; then
        abort "'$*' wrote to standard output:" "$(head -c 500 "$sink")"
    fi
}

median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

maximum() {
    printf '%s\n' "$@" | sort -g | tail -n 1
}

size_of() { stat -c %s "$@" | awk '{ s += $1 } END { print s + 0 }'; }

# expect_size FILE BYTES: the file exists and has that many bytes.
expect_size() {
    [ -f "$1" ] || abort "$1 was not written"
    local got
    got=$(size_of "$1")
    [ "$got" = "$2" ] || abort "$1 has $got bytes, $2 expected"
}

# expect_wrappers FILE COUNT: a wrapper source holds one closing banner
# per prototype.
expect_wrappers() {
    local got
    got=$(grep -c '^/\* end ' "$1" || true)
    [ "$got" = "$2" ] || abort "$1 holds $got wrappers, $2 expected"
}

rows=()
# row CASE TOOL_S BASE_S TOOL_RSS TARGET_RATIO: a tool-against-baseline row.
row() {
    local ratio verdict
    ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    verdict=$(awk -v a="$2" -v b="$3" -v t="$5" 'BEGIN { print (a <= t * b ? "meets" : "misses") }')
    rows+=("$(printf '%-52s %10.2f %10.2f %6sx %10s  %-24s %s' "$1" \
        "$(awk -v s="$2" 'BEGIN { print s * 1000 }')" "$(awk -v s="$3" 'BEGIN { print s * 1000 }')" \
        "$ratio" "$4" "<= ${5}x baseline" "$verdict")")
}

# ms SECONDS...: the times in milliseconds, for the progress lines.
ms() {
    printf '%s\n' "$@" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), $1 * 1000 } END { print "" }'
}

# pair CASE TARGET RUNS TOOL BASE: warm-up run of each, checked in full,
# then RUNS runs of each, alternating, each checked; records a row.
# TOOL and BASE name functions: "NAME run" makes one measured run (it
# prepares its output place first, untimed), "NAME check first|again"
# checks what that run wrote, "NAME clean" removes it again, so that no
# large output waits to be written back during a later run.
pair() {
    local name=$1 target=$2 n=$3 tool=$4 base=$5 i
    local tool_t=() base_t=() tool_rss=() tool_ut=() tool_st=() base_ut=() base_st=()
    echo "-- $name (timed runs: $n each)"
    "$tool" run
    "$tool" check first
    "$tool" clean
    "$base" run
    "$base" check first
    "$base" clean
    for ((i = 0; i < n; i++)); do
        "$tool" run
        tool_t+=("$t")
        tool_rss+=("$rss")
        tool_ut+=("$ut")
        tool_st+=("$st")
        "$tool" check again
        "$tool" clean
        "$base" run
        base_t+=("$t")
        base_ut+=("$ut")
        base_st+=("$st")
        "$base" check again
        "$base" clean
    done
    echo "   tool ms: $(ms "${tool_t[@]}")  (median cpu ms: user $(ms "$(median "${tool_ut[@]}")"), sys $(ms "$(median "${tool_st[@]}")"))"
    echo "   base ms: $(ms "${base_t[@]}")  (median cpu ms: user $(ms "$(median "${base_ut[@]}")"), sys $(ms "$(median "${base_st[@]}")"))"
    row "$name" "$(median "${tool_t[@]}")" "$(median "${base_t[@]}")" \
        "$(maximum "${tool_rss[@]}")" "$target"
}

sizes=()
note_size() { sizes+=("$(printf '%-52s %s' "$1" "$2")"); }

cd "$work" || exit 1

# ---------------------------------------------------------------- start-up
echo
echo "== Cases"
printf 'F77_INTEGER solve(F77_REAL *x, int n, char *title, int title_size);\n' >one.proto

startup_tool() {
    case $1 in
    run)
        rm -f one.c one.h
        run_once "$work" - "$TARNVOX" -f -i one.proto -o one.c -h one.h
        ;;
    check)
        expect_wrappers one.c 1
        [ "$(head -n 1 one.h)" = "#ifndef one_h" ] || abort "one.h does not begin with its guard"
        ;;
    clean) rm -f one.c one.h ;;
    esac
}
startup_base() {
    case $1 in
    run)
        rm -f one.cat
        run_once "$work" one.cat cat one.proto
        ;;
    check) expect_size one.cat "$(size_of one.proto)" ;;
    clean) rm -f one.cat ;;
    esac
}
pair "start-up: tarnvox -f, 1 prototype / cat" 1.5 "$startup_runs" startup_tool startup_base
rm -f one.*

# ---------------------------------------------------------------- -f and -c
# Two mixes of prototypes (bench/gen_protos.cc): the varied one, with long
# lists, comments and odd layouts, and the small one, one plain prototype of
# 0 to 6 arguments a line.
need_space "$space_main" "tarnvox -f and -c on $protos prototypes"

# mode_tool MODE run|check: tarnvox MODE on main.proto. The first run's
# output becomes the reference: every later run must write the same
# bytes, and cat copies it.
mode_tool() {
    local m=$1
    case $2 in
    run)
        rm -f "$m.c" "$m.h"
        run_once "$work" - "$TARNVOX" "-$m" -i main.proto -o "$m.c" -h "$m.h"
        ;;
    check)
        if [ "$3" = first ]; then
            expect_wrappers "$m.c" "$protos"
            mv "$m.c" "ref_$m.c"
            mv "$m.h" "ref_$m.h"
            note_size "output of -$m, $mix mix (source + header)" \
                "$(size_of "ref_$m.c") + $(size_of "ref_$m.h") bytes"
        else
            cmp -s "$m.c" "ref_$m.c" || abort "tarnvox -$m wrote another $m.c than in its first run"
            cmp -s "$m.h" "ref_$m.h" || abort "tarnvox -$m wrote another $m.h than in its first run"
        fi
        ;;
    clean) rm -f "$m.c" "$m.h" ;;
    esac
}
mode_base() {
    local m=$1
    case $2 in
    run)
        rm -f "$m.cat"
        run_once "$work" "$m.cat" cat "ref_$m.c" "ref_$m.h"
        ;;
    check) expect_size "$m.cat" "$(size_of "ref_$m.c" "ref_$m.h")" ;;
    clean) rm -f "$m.cat" ;;
    esac
}
f_tool() { mode_tool f "$@"; }
f_base() { mode_base f "$@"; }
c_tool() { mode_tool c "$@"; }
c_base() { mode_base c "$@"; }
for mix in varied small; do
    "$GEN" "$protos" "$seed" "$mix" >main.proto
    note_size "input of -f/-c, $mix mix ($protos prototypes)" "$(size_of main.proto) bytes"
    pair "tarnvox -f, $protos prototypes, $mix mix / cat" 1.5 "$runs" f_tool f_base
    rm -f f.* ref_f.*
    pair "tarnvox -c, $protos prototypes, $mix mix / cat" 1.5 "$runs" c_tool c_base
    rm -f c.* ref_c.* main.proto
done

# ---------------------------------------------------------------- -m
need_space "$space_multi" "tarnvox -f -m on $multi_protos prototypes"
"$GEN" "$multi_protos" "$seed" >multi.proto
note_size "input of -f -m ($multi_protos prototypes)" "$(size_of multi.proto) bytes"

# The first run's folder is the reference and, packed, mkfiles' input.
multi_tool() {
    case $1 in
    run)
        rm -rf mt
        mkdir mt
        run_once "$work/mt" - "$TARNVOX" -f -m -i "$work/multi.proto" -h hdr.h
        ;;
    check)
        local files
        files=$(find mt -maxdepth 1 -type f -name 'wr_*.c' | wc -l)
        [ "$files" = "$multi_protos" ] || abort "tarnvox -m wrote $files files wr_*.c, $multi_protos expected"
        [ -f mt/hdr.h ] || abort "tarnvox -m wrote no header"
        if [ "$2" = first ]; then
            mv mt mref
            "$MKFILES" pack multi.archive mref
            note_size "output of -f -m ($multi_protos files + header)" \
                "$(find mref -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') bytes"
        else
            diff -r mt mref >/dev/null || abort "tarnvox -m wrote other files than in its first run"
        fi
        ;;
    clean) rm -rf mt ;;
    esac
}
multi_base() {
    case $1 in
    run)
        rm -rf mb
        mkdir mb
        run_once "$work/mb" - "$MKFILES" "$work/multi.archive"
        ;;
    check) diff -r mb mref >/dev/null || abort "mkfiles did not recreate the files of tarnvox -m" ;;
    clean) rm -rf mb ;;
    esac
}
pair "tarnvox -f -m, $multi_protos prototypes / mkfiles" 1.2 "$runs" multi_tool multi_base
rm -rf mt mb mref multi.proto multi.archive

# ---------------------------------------------------------------- brastel
need_space "$space_brastel" "brastel on $brastel_mib MiB"
echo "-- generating the $brastel_mib MiB input makefile (not timed)"
printf 'CC = gcc\nFC = gfortran\nCFLAGS = -O2 -DAPPEND_FOR -DPROTOTYPES\nFFLAGS = -O2\n' >plat.make
comment_lines=40
for ((i = 1; i <= comment_lines; i++)); do
    printf '# Makefile.in line %d: assembled by brastel with the platform fragment\n' "$i"
done >big.comments
# One chunk of about 1 MiB of varied makefile text, then copies of it.
awk 'BEGIN {
    for (i = 0; i < 6000; i++) {
        printf "OBJS_%d = part%d_a.o part%d_b.o wr_solve%d.o \\\n\tpart%d_c.o\n", i, i, i, i, i
        printf "part%d_a.o: $(SRC)/part%d_a.c wrappers.h\n\t$(CC) $(CFLAGS) -c $(SRC)/part%d_a.c\n", i, i, i
        if (i % 7 == 0) printf "# section %d\n\n", i
        if (i % 11 == 0) printf "  # indented comment, part of the text\n"
    }
}' >big.chunk
target_bytes=$((brastel_mib * 1048576))
chunk_bytes=$(size_of big.chunk)
cp big.comments big.mk
for ((i = 0; i < (target_bytes + chunk_bytes - 1) / chunk_bytes; i++)); do
    cat big.chunk
done >>big.mk
truncate -s "$target_bytes" big.mk
rm -f big.chunk
banner_bytes=$(printf '# DO NOT MODIFY THIS MAKEFILE.\n# It was generated automatically by brastel\n# from input file big.mk and writing to out.mk.\n#\n' | wc -c)
note_size "input of brastel" "$(size_of big.mk) bytes ($comment_lines comment lines first), fragment $(size_of plat.make) bytes"

brastel_tool() {
    case $1 in
    run)
        rm -f out.mk
        run_once "$work" - "$BRASTEL" plat big.mk out.mk
        ;;
    check)
        expect_size out.mk $((banner_bytes + $(size_of big.mk plat.make)))
        if [ "$2" = first ]; then
            {
                printf '# DO NOT MODIFY THIS MAKEFILE.\n# It was generated automatically by brastel\n# from input file big.mk and writing to out.mk.\n#\n'
                cat big.comments plat.make
                tail -c +$(($(size_of big.comments) + 1)) big.mk
            } | cmp -s - out.mk || abort "brastel did not assemble big.mk and plat.make as expected"
        fi
        ;;
    clean) rm -f out.mk ;;
    esac
}
brastel_base() {
    case $1 in
    run)
        rm -f out.cat
        run_once "$work" out.cat cat plat.make big.mk
        ;;
    check) expect_size out.cat "$(size_of plat.make big.mk)" ;;
    clean) rm -f out.cat ;;
    esac
}
pair "brastel, $brastel_mib MiB input / cat" 1.1 "$runs" brastel_tool brastel_base
rm -f big.* out.* plat.make

# ---------------------------------------------------------------- RSS
need_space "$space_rss" "tarnvox -f on $rss_protos prototypes"
"$GEN" 1 "$seed" >rss1.proto
echo "-- generating $rss_protos prototypes (not timed)"
"$GEN" "$rss_protos" "$seed" >rssn.proto
note_size "input of the RSS case" "$(size_of rss1.proto) bytes and $(size_of rssn.proto) bytes"

# rss_case FILE COUNT RUNS: tarnvox -f on FILE; sets rss_t (median time)
# and rss_max (peak RSS of all runs).
rss_case() {
    local file=$1 count=$2 n=$3 i times=() peaks=() uts=() sts=()
    echo "-- tarnvox -f on $count prototype(s) (timed runs: $n)"
    for ((i = 0; i <= n; i++)); do
        rm -f rss.c rss.h
        run_once "$work" - "$TARNVOX" -f -i "$file" -o rss.c -h rss.h
        if [ "$i" = 0 ]; then
            expect_wrappers rss.c "$count"
        else
            times+=("$t")
            peaks+=("$rss")
            uts+=("$ut")
            sts+=("$st")
        fi
        rm -f rss.c rss.h
    done
    echo "   tool ms: $(ms "${times[@]}")  (median cpu ms: user $(ms "$(median "${uts[@]}")"), sys $(ms "$(median "${sts[@]}")"))"
    rss_t=$(median "${times[@]}")
    rss_max=$(maximum "${peaks[@]}")
}
rss_case rss1.proto 1 "$runs"
rss1=$rss_max
rows+=("$(printf '%-52s %10.2f %10s %7s %10s  %-24s %s' "tarnvox -f RSS: 1 prototype" \
    "$(awk -v s="$rss_t" 'BEGIN { print s * 1000 }')" - - "$rss1" "-" "-")")
rss_case rssn.proto "$rss_protos" "$rss_runs"
growth=$((rss_max - rss1))
verdict=misses
[ "$growth" -le 1024 ] && verdict=meets
rows+=("$(printf '%-52s %10.2f %10s %7s %10s  %-24s %s' "tarnvox -f RSS: $rss_protos prototypes" \
    "$(awk -v s="$rss_t" 'BEGIN { print s * 1000 }')" - - "$rss_max" "<= 1 prototype + 1024" \
    "$verdict ($(printf '%+d' "$growth") KiB)")")
rm -f rss1.proto rssn.proto

# ---------------------------------------------------------------- table
echo
echo "== Results (wall time: median; RSS: peak over the runs, KiB)"
printf '%-52s %10s %10s %7s %10s  %-24s %s\n' case "tool ms" "base ms" ratio "RSS KiB" target result
for r in "${rows[@]}"; do
    echo "$r"
done
echo
echo "== Sizes"
for s in "${sizes[@]}"; do
    echo "$s"
done
