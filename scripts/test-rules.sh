#!/usr/bin/env bash
# The make rules we ship and print, and the manual pages' examples:
#
# 1. The rules of docs/make.md (the README's once) and the manual pages' rules are those of
#    examples/Makefile.in (scripts/make_rules.py check).
# 2. examples/Makefile.in under make -j8: tarnvox runs once per wrappers
#    pair, and again once after a generated header was removed; after a
#    refused prototype or a syntax error, from a clean folder
#    and after a good build, make -j8 fails, and fails again the next time
#    with the same message, running tarnvox once each time; nothing links.
#    Under the f2c convention a REAL function result fails the wrapper's
#    compile, naming the function, in both runs.
# 3. The rules of docs/make.md, put together with the example programs, build and
#    run in both directions, and fail again after a refused prototype.
# 4. Every block of the manual pages' EXAMPLES, run as printed.
# 5. The CMake project and C caller of docs/cmake.md, as printed, with the files of
#    tests/downstream (which it is, grown a little): both programs build
#    and run against an installed package.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make python3
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d "$ROOT/build/test-rules.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The tools on PATH, as an installed package has them; tarnvox through a
# wrapper that logs each run's arguments to $RUNS.
BIN=$WORK/bin
mkdir -p "$BIN"
cat >"$BIN/tarnvox" <<EOF
#!/bin/sh
echo "\$*" >>"\$RUNS"
exec "$ROOT/build/tarnvox" "\$@"
EOF
chmod +x "$BIN/tarnvox"
ln -s "$ROOT/build/brastel" "$BIN/brastel"
ln -s "$ROOT/build/tarnvox-detect" "$BIN/tarnvox-detect"
ln -s "$ROOT/build/tarnvox-protos" "$BIN/tarnvox-protos"
export PATH="$BIN:$PATH"
# tarnvox-detect from the build tree runs the probe of the source tree.
export TARNVOX_CMAKE_DIR="$ROOT/cmake"

# ---- 1. The printed rules are the examples' rules.
python3 "$ROOT/scripts/make_rules.py" check "$ROOT" >"$WORK/check.log" 2>&1 \
    || { cat "$WORK/check.log"; check "the README's or the manual pages' rules are not the examples'"; }

# runs_of LOG: the tarnvox runs of a make, one line each, sorted.
runs_of() { sort "$1" 2>/dev/null || true; }

# make_twice NAME DIR EXPECTED_RUN MESSAGE...: two runs of make -j8 in DIR
# must each fail, each run tarnvox on the faulty prototypes exactly once
# (EXPECTED_RUN its arguments) and no other run twice, each print every
# MESSAGE line once on standard error, and link no c_calls_fortran. (make
# stops starting jobs after the failure, so the other wrappers may be made
# in either run.)
make_twice() {
    local name=$1 dir=$2 expected_run=$3
    shift 3
    local k line
    for k in 1 2; do
        : >"$WORK/runs"
        if RUNS=$WORK/runs make -C "$dir" -j8 --no-print-directory >"$WORK/$name.$k.out" 2>"$WORK/$name.$k.err"; then
            cat "$WORK/$name.$k.out" "$WORK/$name.$k.err"
            check "$name: make $k succeeded"
            return
        fi
        if [ "$(grep -cxF -- "$expected_run" "$WORK/runs")" != 1 ] || [ -n "$(sort "$WORK/runs" | uniq -d)" ]; then
            check "$name: make $k ran tarnvox as: $(runs_of "$WORK/runs" | tr '\n' '|')"
            return
        fi
        for line in "$@"; do
            [ "$(grep -cxF -- "$line" "$WORK/$name.$k.err")" = 1 ] \
                || { cat "$WORK/$name.$k.err"; check "$name: make $k did not say once: $line"; return; }
        done
        [ ! -e "$dir/c_calls_fortran" ] || { check "$name: make $k linked c_calls_fortran"; return; }
    done
}

# ---- 2. examples/Makefile.in.
EX=$ROOT/examples
# example_dir DIR: DIR/src holds a copy of examples/, DIR/build the makefile.
example_dir() {
    mkdir -p "$1/build"
    cp -r "$EX" "$1/src"
    (cd "$1/src" && brastel linux Makefile.in "$1/build/Makefile")
    sed -i "s|^SRC = \.\$|SRC = $1/src|" "$1/build/Makefile"
    grep -qx "SRC = $1/src" "$1/build/Makefile" || check "examples/Makefile.in sets no SRC"
}
f_run() { echo "-f -i $1/src/f77_routines.proto -o f77_wrappers.c -h f77_wrappers.h"; }
c_run() { echo "-c -i $1/src/c_functions.proto -o c_wrappers.c -h c_wrappers.h"; }

good=$WORK/good
example_dir "$good"
rm -f "$WORK/runs"
if RUNS=$WORK/runs make -C "$good/build" -j8 >"$WORK/good.log" 2>&1; then
    [ "$(runs_of "$WORK/runs")" = "$( (c_run "$good"; f_run "$good") | sort)" ] \
        || check "examples: make -j8 ran tarnvox as: $(runs_of "$WORK/runs" | tr '\n' '|')"
    "$good/build/c_calls_fortran" | diff -u "$ROOT/tests/examples/expected_c_calls_fortran.txt" - \
        || check "examples: c_calls_fortran printed other text"
    rm -f "$WORK/runs"
    RUNS=$WORK/runs make -C "$good/build" -j8 >"$WORK/good2.log" 2>&1 || { cat "$WORK/good2.log"; check "examples: make again failed"; }
    [ ! -s "$WORK/runs" ] || check "examples: make again ran tarnvox"
    ! grep -q -- ' -c ' "$WORK/good2.log" || { cat "$WORK/good2.log"; check "examples: make again compiled"; }
    # A generated header removed by hand: make says so and fails, and the
    # next make runs tarnvox again, once.
    rm -f "$good/build/f77_wrappers.h"
    if make -C "$good/build" -j8 >"$WORK/good3.out" 2>"$WORK/good3.err"; then
        check "examples: make after removing f77_wrappers.h succeeded"
    fi
    grep -qxF "f77_wrappers.h was removed: run make again" "$WORK/good3.err" \
        || { cat "$WORK/good3.err"; check "examples: make did not say that f77_wrappers.h was removed"; }
    : >"$WORK/runs"
    RUNS=$WORK/runs make -C "$good/build" -j8 >"$WORK/good4.log" 2>&1 || { cat "$WORK/good4.log"; check "examples: make after the removal failed"; }
    [ "$(runs_of "$WORK/runs")" = "$(f_run "$good")" ] \
        || check "examples: make after the removal ran tarnvox as: $(runs_of "$WORK/runs" | tr '\n' '|')"
else
    cat "$WORK/good.log"
    check "examples: make -j8 failed"
fi

# The faults, each from a clean folder and after a good build: a DOUBLE
# PRECISION result, which tarnvox refuses, and a syntax error.
nlines=$(wc -l <"$EX/f77_routines.proto")
line=$((nlines + 1))
for fault in refused syntax; do
    case $fault in
    refused)
        proto='F77_DOUBLE dhalf(F77_DOUBLE *x);'
        messages=("Unable to correctly wrap a function of type F77_DOUBLE on line $line."
                  "Code will be generated anyway for your edification.")
        ;;
    syntax)
        proto='F77_INTEGER ibad(F77_INTEGER *a F77_INTEGER *n);'
        messages=("tarnvox error: syntax error on line $line")
        ;;
    esac
    for start in clean built; do
        dir=$WORK/$fault.$start
        example_dir "$dir"
        if [ "$start" = built ]; then
            make -C "$dir/build" -j8 >"$dir.log" 2>&1 || { cat "$dir.log"; check "$fault.$start: first build failed"; continue; }
            rm -f "$dir/build/c_calls_fortran"
            sleep 1 # the prototypes must be newer than the stamp
        fi
        echo "$proto" >>"$dir/src/f77_routines.proto"
        make_twice "examples.$fault.$start" "$dir/build" "$(f_run "$dir")" "${messages[@]}"
    done
done

# A REAL function result under the f2c convention (gfortran -ff2c
# -fno-second-underscore: config.h defines F77_REAL_RESULT_DOUBLE): the
# wrapper's compile refuses it, naming the function, and again on the next
# make; nothing links.
dir=$WORK/real
example_dir "$dir"
echo 'F77_REAL rhalf(F77_REAL *x);' >>"$dir/src/f77_routines.proto"
real_msg="$dir/src/f77_routines.proto: rhalf has a REAL result, which comes back as a C double with these compilers (F77_REAL_RESULT_DOUBLE, the f2c convention): wrap a subroutine that stores the value in an argument instead (docs/conventions.md: \"REAL and DOUBLE PRECISION functions: call them through a subroutine\")"
for k in 1 2; do
    if make -C "$dir/build" -j8 FFLAGS="-O2 -ff2c -fno-second-underscore" >"$dir.$k.out" 2>"$dir.$k.err"; then
        check "f2c REAL result: make $k succeeded"
    elif [ "$(grep -cxF -- "$real_msg" "$dir.$k.err")" != 1 ]; then
        cat "$dir.$k.err"
        check "f2c REAL result: make $k did not name rhalf once"
    elif [ -e "$dir/build/c_calls_fortran" ] || [ -e "$dir/build/f77_wrappers.o" ]; then
        check "f2c REAL result: make $k built f77_wrappers.o or c_calls_fortran"
    fi
done

# ---- 3. The README's rules with the example programs, under the README's
# names: both directions build, run, and a refused prototype fails twice.
readme_dir() {
    local dir=$1
    mkdir -p "$dir"
    cp "$EX/f77_routines.proto" "$dir/routines.proto"
    cp "$EX/f77_routines.f" "$dir/routines.f"
    sed 's/"f77_wrappers\.h"/"wrappers.h"/' "$EX/c_driver.c" >"$dir/main.c"
    cp "$EX/c_functions.proto" "$dir/functions.proto"
    sed 's/"c_functions\.h"/"functions.h"/' "$EX/c_functions.c" >"$dir/functions.c"
    cp "$EX/c_functions.h" "$dir/functions.h"
    sed 's/"c_wrappers\.h"/"functions_c.h"/' "$EX/f77_driver.F" >"$dir/driver.F"
    {
        echo 'CC = gcc'
        echo 'FC = gfortran'
        echo 'CFLAGS = -Wall -O2'
        echo 'FFLAGS = -Wall -O2'
        echo 'all: c_calls_fortran fortran_calls_c'
        python3 "$ROOT/scripts/make_rules.py" readme-make "$ROOT"
        printf 'c_calls_fortran: main.o wrappers.o wrappers_check.o routines.o\n\t$(FC) $(FFLAGS) -o $@ main.o wrappers.o wrappers_check.o routines.o\n'
        printf 'functions.o: functions.c config.h\n\t$(CC) $(CFLAGS) -I. -c functions.c\n'
        printf 'fortran_calls_c: driver.o functions_c.o functions.o\n\t$(FC) $(FFLAGS) -o $@ driver.o functions_c.o functions.o\n'
    } >"$dir/Makefile"
}
dir=$WORK/readme
readme_dir "$dir"
rm -f "$WORK/runs"
if RUNS=$WORK/runs make -C "$dir" -j8 >"$dir.log" 2>&1; then
    [ "$(runs_of "$WORK/runs")" = "$(printf '%s\n' "-c -i functions.proto -o functions_c.c -h functions_c.h" \
        "-f -i routines.proto -o wrappers.c -h wrappers.h")" ] \
        || check "README rules: make -j8 ran tarnvox as: $(runs_of "$WORK/runs" | tr '\n' '|')"
    "$dir/c_calls_fortran" | diff -u "$ROOT/tests/examples/expected_c_calls_fortran.txt" - \
        || check "README rules: c_calls_fortran printed other text"
    "$dir/fortran_calls_c" | diff -u "$ROOT/tests/examples/expected_fortran_calls_c.txt" - \
        || check "README rules: fortran_calls_c printed other text"
    rm -f "$dir/c_calls_fortran"
    sleep 1
    echo 'F77_DOUBLE dhalf(F77_DOUBLE *x);' >>"$dir/routines.proto"
    make_twice readme.refused "$dir" "-f -i routines.proto -o wrappers.c -h wrappers.h" \
        "Unable to correctly wrap a function of type F77_DOUBLE on line $line."
else
    cat "$dir.log"
    check "README rules: make -j8 failed"
fi

# ---- 4. The manual pages' EXAMPLES, as printed. blocks PAGE: writes the
# page's blocks into $WORK/PAGE/blocks/1, 2, ...; the count must be COUNT.
blocks() {
    local page=$1 count=$2 dir=$WORK/$1
    mkdir -p "$dir/blocks" "$dir/run"
    local n
    n=$(python3 "$ROOT/scripts/make_rules.py" man-blocks "$ROOT/man/$page" "$dir/blocks")
    [ "$n" = "$count" ] || { check "man/$page: $n examples where the test knows $count"; return 1; }
}
# run_block PAGE N: runs block N of PAGE as shell commands in its folder.
run_block() {
    local page=$1 n=$2 dir=$WORK/$1
    (cd "$dir/run" && RUNS=$WORK/runs sh -e "$dir/blocks/$n") >"$dir/$n.log" 2>&1 \
        || { cat "$dir/$n.log"; check "man/$page: example $n failed"; return 1; }
}

# tarnvox.1: the prototypes; -f; -f -m; -c with tarnvox-detect's config.h
# and gcc; a C caller's includes; the stamp rules.
if blocks tarnvox.1 6; then
    d=$WORK/tarnvox.1
    cp "$d/blocks/1" "$d/run/routines.proto"
    run_block tarnvox.1 2 && for f in wrappers.c wrappers.h; do
        [ -s "$d/run/$f" ] || check "man/tarnvox.1: example 2 wrote no $f"
    done
    # The C caller's includes, with the -f header of example 2 and the
    # config.h of example 4, compiled with a call of each routine.
    cp "$d/run/wrappers.h" "$d/f_wrappers.h"
    run_block tarnvox.1 3 && for f in wr_solve.c wr_centre.c; do
        [ -s "$d/run/$f" ] || check "man/tarnvox.1: example 3 wrote no $f"
    done
    run_block tarnvox.1 4 && [ -s "$d/run/wrappers.o" ] || check "man/tarnvox.1: example 4 compiled no wrappers.o"
    mkdir -p "$d/caller"
    cp "$d/run/config.h" "$d/caller/"
    cp "$d/f_wrappers.h" "$d/caller/wrappers.h"
    { cat "$d/blocks/5"
      printf 'void f(F77_REAL *a, F77_REAL *b, char *t, char *l) { F77_INTEGER s = solve(a, b, 3); centre(t, l, 40); (void)s; }\n'
    } >"$d/caller/caller.c"
    gcc -std=gnu17 -Wall -Werror -c -o "$d/caller/caller.o" "$d/caller/caller.c" >"$d/caller.log" 2>&1 \
        || { cat "$d/caller.log"; check "man/tarnvox.1: example 5's includes do not compile a caller"; }
    # The rules: one run under -j8, and a refused prototype fails twice.
    mkdir -p "$d/make"
    cp "$d/blocks/1" "$d/make/routines.proto"
    cp "$d/blocks/6" "$d/make/Makefile"
    rm -f "$WORK/runs"
    RUNS=$WORK/runs make -C "$d/make" -j8 wrappers.c wrappers.h >"$d/make.log" 2>&1 \
        || { cat "$d/make.log"; check "man/tarnvox.1: example 6 failed"; }
    [ "$(runs_of "$WORK/runs")" = "-f -i routines.proto -o wrappers.c -h wrappers.h" ] \
        || check "man/tarnvox.1: example 6 ran tarnvox as: $(runs_of "$WORK/runs" | tr '\n' '|')"
    sleep 1
    echo 'F77_DOUBLE dhalf(F77_DOUBLE *x);' >>"$d/make/routines.proto"
    pl=$(wc -l <"$d/make/routines.proto")
    make_twice man.tarnvox.refused "$d/make" "-f -i routines.proto -o wrappers.c -h wrappers.h" \
        "Unable to correctly wrap a function of type F77_DOUBLE on line $pl."
fi

# brastel.1: Makefile.in, linux.make, then brastel and make, then brastel
# through the standard streams.
if blocks brastel.1 4; then
    d=$WORK/brastel.1
    cp "$d/blocks/1" "$d/run/Makefile.in"
    cp "$d/blocks/2" "$d/run/linux.make"
    printf 'int main(void) { return 0; }\n' >"$d/run/prog.c"
    run_block brastel.1 3 && { [ -x "$d/run/prog" ] || check "man/brastel.1: example 3 made no prog"; }
    grep -qx '# from input file Makefile.in and writing to Makefile.' "$d/run/Makefile" \
        || check "man/brastel.1: example 3's banner"
    run_block brastel.1 4 && { grep -qx '# from input file stdin and writing to stdout.' "$d/run/Makefile" \
        || check "man/brastel.1: example 4's banner"; }
fi

# tarnvox-detect.1: the config rules, then the probe for 8-byte integers.
if blocks tarnvox-detect.1 2; then
    d=$WORK/tarnvox-detect.1
    cp "$d/blocks/1" "$d/run/Makefile"
    make -C "$d/run" CC=gcc FC=gfortran config.h >"$d/make.log" 2>&1 \
        || { cat "$d/make.log"; check "man/tarnvox-detect.1: example 1 failed"; }
    grep -qx 'typedef int F77_INTEGER; /\* INTEGER, 4 bytes \*/' "$d/run/config.h" \
        || check "man/tarnvox-detect.1: example 1's config.h has no 4-byte F77_INTEGER"
    run_block tarnvox-detect.1 2 \
        && { grep -qx 'typedef long F77_INTEGER; /\* INTEGER, 8 bytes \*/' "$d/run/config.h" \
            || { cat "$d/run/config.h"; check "man/tarnvox-detect.1: example 2's config.h has no 8-byte F77_INTEGER"; }; }
fi

# ---- 5. The README's CMake project.
prefix=$WORK/prefix
cmake --install "$ROOT/build" --prefix "$prefix" >/dev/null
dir=$WORK/readme-cmake
cp -r "$ROOT/tests/downstream" "$dir"
python3 "$ROOT/scripts/make_rules.py" readme-block "$ROOT" "Using it from CMake" cmake >"$dir/CMakeLists.txt"
python3 "$ROOT/scripts/make_rules.py" readme-block "$ROOT" "Using it from CMake" c >"$dir/main.c"
if ! cmake -S "$dir" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"
    check "README CMake project: configure failed"
elif ! cmake --build "$dir/build" -j "$JOBS" >"$dir.build.log" 2>&1; then
    cat "$dir.build.log"
    check "README CMake project: build failed"
else
    [ "$("$dir/build/c_calls_fortran")" = "isum: 9" ] \
        || check "README CMake project: c_calls_fortran printed: $("$dir/build/c_calls_fortran")"
    "$dir/build/fortran_calls_c" | diff -u "$ROOT/tests/downstream/expected_fortran_calls_c.txt" - \
        || check "README CMake project: fortran_calls_c printed other text"
    [ -f "$dir/build/Makefile.linux" ] || check "README CMake project: no Makefile.linux"
fi

checks_done
echo "test-rules: printed rules are the examples'; a failed tarnvox run fails again under make -j8, one run each; the manual pages' examples and the README's projects run"
