#!/usr/bin/env bash
# A library of fixed-form and free-form sources (tests/mixed: a module of
# kinds listed after the sources that use it, a module procedure, and in
# some cells a preprocessed source, which sends the wrappers to gfortran's
# prototypes alone) wrapped
# from its sources through CMake: by a prototypes file written by hand and
# from the sources alone, both layouts, Ninja and the Makefile generator,
# gcc and clang-16, the checked route and the compiler's prototypes alone.
# Each cell's program prints the values worked by hand in expected.txt;
# every routine is checked against gfortran's own prototypes (no part
# falls back to tarnvox-protos's); the module procedure is named once as
# skipped where tarnvox-protos writes the prototypes file; a prototypes
# file that disagrees with dclip fails twice, naming it.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make ninja-build clang-16
install_in_work

SRC=$ROOT/tests/mixed

# cell NAME GENERATOR ROUTE LAYOUT [ARGS...]: configures and builds.
cell() {
    local dir=$WORK/$1 gen=$2 route=$3 layout=$4
    shift 4
    cmake -S "$SRC" -B "$dir" -G "$gen" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DROUTE="$route" -DLAYOUT="$layout" "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; echo "configure failed"; return 1; }
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1
}

# good NAME GENERATOR ROUTE LAYOUT [ARGS...]
good() {
    local name=$1 dir=$WORK/$1 route=$3
    cell "$@" || { cat "$dir.build.log"; echo "build failed"; return 1; }
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u "$SRC/expected.txt" "$dir.out" || return 1
    if grep 'could not print' "$dir.build.log"; then
        echo "a part fell back to tarnvox-protos"
        return 1
    fi
    if [ "$route" = sources ]; then
        local skips
        skips=$(grep -c 'skipped helper: a procedure of module la_helpers: its external name is the compiler.s own' "$dir.build.log" || true)
        [ "$skips" = 1 ] || { echo "the module procedure was named $skips times"; return 1; }
    fi
}

# wrong NAME GENERATOR LAYOUT [ARGS...]: wrong.proto gives dclip's x as REAL.
wrong() {
    local name=$1 dir=$WORK/$1 gen=$2 layout=$3 n
    shift 3
    for n in 1 2; do
        if cell "$name" "$gen" wrong "$layout" "$@"; then
            echo "build $n passed"
            return 1
        fi
        grep -q "dclip_" "$dir.build.log" || { cat "$dir.build.log"; echo "dclip_ not named"; return 1; }
        [ ! -e "$dir/calls" ] || { echo "calls was linked"; return 1; }
    done
}

pids=()
labels=()
start() { # LABEL FUNCTION ARGS...
    local label=$1
    shift
    ("$@" >"$WORK/$label.step" 2>&1) &
    pids+=($!)
    labels+=("$label")
}
for gen in Ninja "Unix Makefiles"; do
    g=${gen// /}
    for route in hand sources; do
        for layout in one multi; do
            start "$route.$layout.$g" good "$route.$layout.$g" "$gen" "$route" "$layout"
        done
    done
    start "wrong.one.$g" wrong "wrong.one.$g" "$gen" one
done
start "clang.sources.one" good clang.sources.one Ninja sources one -DCMAKE_C_COMPILER=clang-16
start "compiler.hand.one" good compiler.hand.one Ninja hand one \
    -DTARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON
start "wrong.multi.Ninja" wrong wrong.multi.Ninja Ninja multi
for route in hand sources; do
    for layout in one multi; do
        start "preprocessed.$route.$layout" good "preprocessed.$route.$layout" Ninja "$route" \
            "$layout" -DPREPROCESSED=ON
    done
done
start "wrong.preprocessed" wrong wrong.preprocessed Ninja one -DPREPROCESSED=ON
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "mixed: ${labels[$i]}: ok"
    else
        sed 's/^/    /' "$WORK/${labels[$i]}.step"
        check "${labels[$i]}: FAILED"
    fi
done
checks_done
echo "test-mixed: a library of both forms, its module of kinds listed last, wrapped in every cell; dclip's disagreement fails twice"
