#!/usr/bin/env bash
# What a user waits for: the whole build of a Fortran 77 library and its
# wrappers (tarnvox_add_wrappers with FORTRAN_SOURCES, the installed CMake
# package, Ninja), against the build of the library alone, from clean,
# after a body edit of one source and after an interface edit (its
# routine's last argument renamed), in both layouts (one wrapper source;
# ONE_FILE_PER_PROTOTYPE) and both routes (a prototypes file written once
# by tarnvox-protos -o and given as PROTOTYPES; the sources only). Also the
# wrappers alone from clean against the compile of their wrapper sources
# alone. Each ratio is taken pair by pair (the two builds in turn, after
# BENCH_WARMUP pairs not counted) and the medians are printed; the exit
# status never depends on a time.
#
#     bash bench/build.sh               a 2,000-source library shaped like LAPACK
#     bash bench/build.sh --smoke       12 sources, one pair each (seconds)
#     bash bench/build.sh --prepare DIR sets up the trees in DIR and writes
#                                       DIR/cases.tsv (no timing)
#
# BENCH_LIBRARY: real (default: gen_f77lib.py, sources shaped like
# LAPACK's), small (gen_flib.py: short routines), fitpack or minpack (the
# libraries in ../shared/corpus, read in place; BENCH_CORPUS elsewhere).
# BENCH_ROUTINES (2000; 12 with --smoke), BENCH_RUNS (3; 1), BENCH_WARMUP
# (1; 0), BENCH_JOBS (nproc; the test jobs with --smoke), BENCH_SEED (1),
# BENCH_BUILD_DIR (build-bench), BENCH_WORKDIR; BENCH_CMAKE_ARGS, more
# arguments for the configure of every tree (split at blanks).
source "$(dirname "$0")/../scripts/lib.sh"

smoke=0
prepare=""
case "${1:-}" in
--smoke) smoke=1 ;;
--prepare)
    [ -n "${2:-}" ] || { echo "usage: bench/build.sh [--smoke | --prepare DIR]" >&2; exit 2; }
    prepare=$2
    ;;
"") ;;
*)
    echo "usage: bench/build.sh [--smoke | --prepare DIR]" >&2
    exit 2
    ;;
esac
if [ "$smoke" = 1 ]; then
    : "${BENCH_ROUTINES:=12}" "${BENCH_RUNS:=1}" "${BENCH_WARMUP:=0}" "${BENCH_JOBS:=$JOBS}"
fi
library=${BENCH_LIBRARY:-real}
routines=${BENCH_ROUTINES:-2000}
runs=${BENCH_RUNS:-3}
warmup=${BENCH_WARMUP:-1}
jobs=${BENCH_JOBS:-$(nproc)}
seed=${BENCH_SEED:-1}
# The corpus: BENCH_CORPUS, or where the tests find it (find_corpus:
# TARNVOX_CORPUS, or ../shared/corpus beside the project's root, its main
# checkout's or the repository it was cloned from).
if [ -n "${BENCH_CORPUS:-}" ]; then
    corpus=$BENCH_CORPUS
else
    find_corpus || :
    corpus=$CORPUS
fi
build_dir=${BENCH_BUILD_DIR:-$ROOT/build-bench}
for v in routines runs warmup jobs seed; do
    if ! [[ ${!v} =~ ^[0-9]+$ ]] || { [ "$v" != seed ] && [ "$v" != warmup ] && [ "${!v}" -lt 1 ]; }; then
        echo "bench: $v must be a whole number of at least 1, not '${!v}'" >&2
        exit 2
    fi
done
case "$library" in
real | small | fitpack | minpack) ;;
*)
    echo "bench: BENCH_LIBRARY must be real, small, fitpack or minpack, not '$library'" >&2
    exit 2
    ;;
esac
export LC_ALL=C

need_pkgs cmake g++ gcc gfortran ninja-build python3

echo "Building the tools (Release) into $build_dir ..."
build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNVOX_TESTS=OFF
if [ -n "$prepare" ]; then
    mkdir -p "$prepare"
    work=$(cd "$prepare" && pwd)
else
    mkdir -p "${BENCH_WORKDIR:-$build_dir}"
    work=$(mktemp -d "${BENCH_WORKDIR:-$build_dir}/build-work.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
protos_tool=$prefix/bin/tarnvox-protos

# The library's sources, absolute paths one a line in $work/sources.txt.
# The real libraries are read where they are; the generated ones are
# written into the work folder.
sources=()
case "$library" in
real | small)
    gen=gen_f77lib.py
    [ "$library" = small ] && gen=gen_flib.py
    python3 "$ROOT/bench/$gen" "$routines" "$seed" "$work/lib" >/dev/null
    mapfile -t sources < <(sed "s|^|$work/lib/|" "$work/lib/sources.txt")
    what="$routines generated sources ($gen, seed $seed)"
    ;;
fitpack)
    [ -d "$corpus/fitpack" ] || { echo "bench: no FITPACK in $corpus" >&2; exit 1; }
    corpus=$(cd "$corpus" && pwd)
    sources=("$corpus"/fitpack/*.f)
    what="FITPACK, ${#sources[@]} sources read in $corpus/fitpack"
    ;;
minpack)
    [ -d "$corpus/minpack" ] || { echo "bench: no MINPACK in $corpus" >&2; exit 1; }
    corpus=$(cd "$corpus" && pwd)
    # The library's own sources: the folder also holds its test problems,
    # several of which define the same names (initpt, hesfcn) on purpose.
    for f in chkder covar dogleg dpmpar enorm fdjac1 fdjac2 hybrd hybrd1 hybrj hybrj1 \
        lmder lmder1 lmdif lmdif1 lmpar lmstr lmstr1 qform qrfac qrsolv r1mpyq r1updt rwupdt; do
        sources+=("$corpus/minpack/$f.f")
    done
    what="MINPACK, its ${#sources[@]} library sources read in $corpus/minpack"
    ;;
esac
printf '%s\n' "${sources[@]}" >"$work/sources.txt"

# The prototypes file "written by hand": written once by tarnvox-protos.
"$protos_tool" -o "$work/lib.proto" "${sources[@]}" 2>"$work/protos.log" \
    || { cat "$work/protos.log"; echo "bench: tarnvox-protos failed on the library" >&2; exit 1; }

# The edited source: the first from the middle of the list whose routine
# the prototypes file wraps, so that an interface edit reaches a wrapper.
victim=""
for ((i = ${#sources[@]} / 2; i < ${#sources[@]}; i++)); do
    stem=$(basename "${sources[i]}" .f)
    if grep -q "^void $stem(" "$work/lib.proto"; then
        victim=${sources[i]}
        break
    fi
done
[ -n "$victim" ] || { echo "bench: no wrapped routine to edit in the second half of the library" >&2; exit 1; }
vname=$(basename "$victim")
mkdir -p "$work/variants"
cp "$victim" "$work/variants/orig.f"
python3 "$ROOT/bench/f77_edit.py" body "$victim" "$work/variants/body.f"
renamed=$(python3 "$ROOT/bench/f77_edit.py" rename "$victim" "$work/variants/rename.f")
python3 "$ROOT/bench/f77_edit.py" caller "$work/lib.proto" 3 "$work/demo.c"

lines=$(cat "${sources[@]}" | wc -l)
echo
echo "machine: $(nproc) cpus ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "compilers: $(gcc --version | head -1); $(gfortran --version | head -1); $(cmake --version | head -1); ninja $(ninja --version)"
echo "library: $what, $lines lines; edited: $vname (interface: $renamed); -j$jobs; $runs pairs after $warmup"

# tree NAME ROUTE LAYOUT: a CMake project in $work/NAME whose sources are
# the library's, but for its own copy of the edited one, with the scripts
# that the pairs run: run-clean, run-body, run-iface (and, with wrappers,
# run-wrappers and run-wrapsrc). ROUTE is alone, hand or sources.
tree() {
    local name=$1 route=$2 layout=$3
    local p=$work/$name
    mkdir -p "$p/variants"
    cp "$work"/variants/*.f "$p/variants/"
    cp "$victim" "$p/$vname"
    sed "s|^$victim\$|$p/$vname|" "$work/sources.txt" >"$p/sources.txt"
    if [ "$route" = alone ]; then
        cat >"$p/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(flib Fortran)
file(STRINGS sources.txt sources)
add_library(flib ${sources})
EOF
    else
        cp "$work/demo.c" "$p/demo.c"
        if [ "$route" = hand ]; then
            "$protos_tool" -o "$p/variants/orig.proto" $(cat "$p/sources.txt") 2>/dev/null
            cp "$p/variants/rename.f" "$p/$vname"
            "$protos_tool" -o "$p/variants/rename.proto" $(cat "$p/sources.txt") 2>/dev/null
            cp "$p/variants/orig.f" "$p/$vname"
            cp "$p/variants/orig.proto" "$p/lib.proto"
        fi
        cat >"$p/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(flib C Fortran)
find_package(tarnvox CONFIG REQUIRED)
tarnvox_detect_conventions(config.h)
file(STRINGS sources.txt sources)
add_library(flib ${sources})
set(protos "")
if(ROUTE STREQUAL "hand")
  set(protos PROTOTYPES lib.proto)
endif()
set(layout "")
if(LAYOUT STREQUAL "multi")
  set(layout ONE_FILE_PER_PROTOTYPE)
endif()
tarnvox_add_wrappers(wrappers MODE FORTRAN ${protos} HEADER lib_f.h
                     FORTRAN_SOURCES ${sources} ${layout})
add_library(wrappers OBJECT ${wrappers})
target_include_directories(wrappers PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
# The objects in a static library, as a library's wrappers are shipped: a
# program links the wrappers it calls (in the per-routine layout, only
# those).
add_library(cwrappers STATIC $<TARGET_OBJECTS:wrappers>)
add_executable(demo demo.c)
target_include_directories(demo PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(demo PRIVATE cwrappers flib)
EOF
    fi
    cmake -G Ninja -S "$p" -B "$p/build" -DCMAKE_PREFIX_PATH="$prefix" -DROUTE="$route" \
        -DLAYOUT="$layout" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 \
        -DCMAKE_Fortran_FLAGS_RELEASE=-O2 ${BENCH_CMAKE_ARGS:-} >"$p/configure.log" 2>&1 \
        || { cat "$p/configure.log"; echo "bench: cannot configure $name" >&2; exit 1; }
    local build="cmake --build '$p/build' -j $jobs >'$p/last.log' 2>&1"
    printf '%s\n' "cmake --build '$p/build' --target clean >/dev/null || exit 1" "exec $build" \
        >"$p/run-clean"
    # An edit flips the source (and the prototypes file) between its two
    # versions, so that every run builds after a change.
    local flip_proto="" back_proto=""
    if [ "$route" = hand ]; then
        flip_proto="cp '$p/variants/rename.proto' '$p/lib.proto'"
        back_proto="cp '$p/variants/orig.proto' '$p/lib.proto'"
    fi
    local kind variant
    for kind in body iface; do
        variant=body
        [ "$kind" = iface ] && variant=rename
        cat >"$p/run-$kind" <<EOF
if [ -e '$p/edited.$kind' ]; then
    cp '$p/variants/orig.f' '$p/$vname' && rm '$p/edited.$kind' || exit 1
    $( [ "$kind" = iface ] && echo "${back_proto:-:}" || echo : )
else
    cp '$p/variants/$variant.f' '$p/$vname' && : >'$p/edited.$kind' || exit 1
    $( [ "$kind" = iface ] && echo "${flip_proto:-:}" || echo : )
fi
exec $build
EOF
    done
    if [ "$route" != alone ]; then
        # Ninja itself, as for their compile below: cmake --build would add
        # its own start (about 30 ms, twice) to one side only.
        printf '%s\n' "ninja -C '$p/build' -t clean >/dev/null || exit 1" \
            "exec ninja -C '$p/build' -j $jobs wrappers >'$p/last.log' 2>&1" \
            >"$p/run-wrappers"
    fi
    sh "$p/run-clean" || { cat "$p/last.log"; echo "bench: $name does not build" >&2; exit 1; }
    if [ "$route" != alone ]; then
        # The compiles of the wrapper sources alone (lib_f.c or every
        # wr_NAME.c), with the build's own commands, into a folder of their
        # own, as one Ninja file run at the same width. Where the build
        # compiles lib_f.c in slices, lib_f.c whole with the command of its
        # first slice.
        mkdir -p "$p/wrapsrc"
        {
            echo "rule cc"
            echo "  command = \$cmd"
            local n=0 cmd
            while IFS= read -r cmd; do
                n=$((n + 1))
                cmd=$(sed -E "s# -MD -MT [^ ]+ -MF [^ ]+##; s# -o [^ ]+# -o $p/wrapsrc/$n.o#" <<<"$cmd")
                echo "build $p/wrapsrc/$n.o: cc"
                echo "  cmd = cd $p/build && $cmd"
            done < <(ninja -C "$p/build" -t commands wrappers | grep -E ' -c [^ ]*(/lib_f\.c|/wr_[^ /]*\.c)$' ||
                ninja -C "$p/build" -t commands wrappers | grep -E ' -c [^ ]*/lib_f_slice1\.c$' |
                sed 's#/lib_f_slice1\.c$#/lib_f.c#')
            [ "$n" -gt 0 ] || { echo "bench: no wrapper source in the commands of $name" >&2; exit 1; }
        } >"$p/wrapsrc.ninja"
        printf '%s\n' "ninja -C '$p' -f wrapsrc.ninja -t clean >/dev/null || exit 1" \
            "exec ninja -C '$p' -f wrapsrc.ninja -j $jobs >'$p/wrapsrc.log' 2>&1" >"$p/run-wrapsrc"
    fi
}

declare -A title=([one.hand]="one file, prototypes file" [one.sources]="one file, sources only"
    [multi.hand]="per routine, prototypes file" [multi.sources]="per routine, sources only")
combos=(one.hand one.sources multi.hand multi.sources)
echo "Setting up and building the trees ..."
tree alone alone none
for c in "${combos[@]}"; do
    tree "$c" "${c#*.}" "${c%.*}"
done

if [ -n "$prepare" ]; then
    {
        printf 'case\tA\tB\n'
        for c in "${combos[@]}"; do
            printf '%s, from clean\tsh %s/run-clean\tsh %s/run-clean\n' "${title[$c]}" "$work/$c" "$work/alone"
            printf '%s, body edit\tsh %s/run-body\tsh %s/run-body\n' "${title[$c]}" "$work/$c" "$work/alone"
            printf '%s, interface edit\tsh %s/run-iface\tsh %s/run-iface\n' "${title[$c]}" "$work/$c" "$work/alone"
            printf '%s, wrappers alone from clean\tsh %s/run-wrappers\tsh %s/run-wrapsrc\n' "${title[$c]}" "$work/$c" "$work/$c"
        done
    } >"$work/cases.tsv"
    echo "bench: the trees are in $work; the cases (A against B) in $work/cases.tsv"
    exit 0
fi

# elapsed VAR SCRIPT: runs SCRIPT (which must succeed) and sets VAR to its
# wall seconds.
elapsed() {
    local t0=$EPOCHREALTIME
    sh "$2" || { cat "$(dirname "$2")"/*.log; echo "bench: failed: $2" >&2; exit 1; }
    local t1=$EPOCHREALTIME
    printf -v "$1" '%s' "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')"
}

# median NUMBER...: the middle value (the lower of the two middle ones).
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

rows=()
# pair NAME A-SCRIPT B-SCRIPT: A and B in turn, BENCH_WARMUP pairs and then
# BENCH_RUNS counted. Adds a row of the medians of A, B and of the ratios
# pair by pair, their range, and the C compiles of A's last run (an edit
# that changes no interface should compile none).
pair() {
    local name=$1 a=$2 b=$3
    local ta=() tb=() q=() x y r
    for ((r = 0; r < warmup + runs; r++)); do
        elapsed x "$a"
        elapsed y "$b"
        [ "$r" -lt "$warmup" ] && continue
        ta+=("$x")
        tb+=("$y")
        q+=("$(awk -v a="$x" -v b="$y" 'BEGIN { printf "%.4f", a / b }')")
    done
    local lo hi cc
    lo=$(printf '%s\n' "${q[@]}" | sort -g | head -1)
    hi=$(printf '%s\n' "${q[@]}" | sort -g | tail -1)
    cc=$(grep -c 'Building C object' "$(dirname "$a")/last.log" || :)
    rows+=("$(awk -v n="$name" -v a="$(median "${ta[@]}")" -v b="$(median "${tb[@]}")" \
        -v q="$(median "${q[@]}")" -v lo="$lo" -v hi="$hi" -v cc="$cc" \
        'BEGIN { printf "| %s | %.2f | %.2f | %.2fx | %.2f-%.2f | %d |", n, a, b, q, lo, hi, cc }')")
    echo "${rows[-1]}"
}

# back P: the tree P with its edited source as it was, built.
back() {
    local kind
    for kind in body iface; do
        [ -e "$1/edited.$kind" ] && { sh "$1/run-$kind" || { cat "$1/last.log"; exit 1; }; }
    done
    return 0
}

echo
echo "| case: library + wrappers (A) against the library alone (B) | A s | B s | A/B | range | C compiles in A |"
echo "|---|---:|---:|---:|---:|---:|"
for c in "${combos[@]}"; do
    p=$work/$c
    pair "${title[$c]}, from clean" "$p/run-clean" "$work/alone/run-clean"
    pair "${title[$c]}, body edit" "$p/run-body" "$work/alone/run-body"
    back "$p"; back "$work/alone"
    pair "${title[$c]}, interface edit" "$p/run-iface" "$work/alone/run-iface"
    back "$p"; back "$work/alone"
done
for c in "${combos[@]}"; do
    p=$work/$c
    pair "${title[$c]}, wrappers alone from clean (B: their wrapper sources' compile)" \
        "$p/run-wrappers" "$p/run-wrapsrc"
done

echo
echo "| case: library + wrappers (A) against the library alone (B) | A s | B s | A/B | range | C compiles in A |"
echo "|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
