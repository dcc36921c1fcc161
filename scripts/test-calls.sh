#!/usr/bin/env bash
# Both directions checked, and C++ callers (tests/calls), in every route we
# ship or print: CMake (Ninja and Unix Makefiles), the README's make rules
# and Meson, each with gcc/g++ and clang-16/clang++-16 (gfortran for the
# Fortran side):
#
# - Fortran calls a C library through the wrappers of tarnvox -c, checked
#   against the library's header. The prototypes that agree build and the
#   program prints expected_fortran.txt; a wrong type and a wrong argument
#   count each fail to compile, naming cscale, and fail again on the next
#   build.
# - A C++ program includes the wrappers' header of tarnvox -f as the build
#   writes it and calls Fortran routines with CHARACTER and numeric
#   arguments; it prints expected_cpp.txt. The header is tarnvox's text
#   between extern "C" guards.
# - CMake: nothing is warned where every call is checked; a call in either
#   mode that nothing checks is warned about once, naming the keyword.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make clang-16 meson ninja-build python3
install_in_work
SRC=$ROOT/tests/calls
export PATH="$PREFIX/bin:$PATH"

# The first lines and the last of the callers' header; between them, the
# header that tarnvox writes by hand with the same -h name.
GUARD_OPEN='#ifdef __cplusplus
extern "C" {
#endif'
GUARD_CLOSE='#ifdef __cplusplus
}
#endif'

# callers_header HEADER NAME: HEADER is tarnvox -f's header of
# routines.proto, named NAME on its command line, between the guards.
callers_header() {
    local header=$1 name=$2 dir
    dir=$(mktemp -d "$WORK/by-hand.XXXXXX")
    (cd "$dir" && tarnvox -f -i "$SRC/routines.proto" -o wrappers.c -h "$name") 2>/dev/null \
        || { echo "tarnvox by hand failed"; return 1; }
    { printf '%s\n' "$GUARD_OPEN"; cat "$dir/$name"; printf '%s\n' "$GUARD_CLOSE"; } >"$dir/expected"
    cmp -s "$dir/expected" "$header" \
        || { diff -u "$dir/expected" "$header"; echo "$header is not tarnvox's header between the guards"; return 1; }
}

# programs DIR: both programs of DIR print what they must.
programs() {
    local dir=$1
    "$dir/fortran_calls_c" >"$dir.fortran.out" 2>&1 || { cat "$dir.fortran.out"; return 1; }
    diff -u "$SRC/expected_fortran.txt" "$dir.fortran.out" || return 1
    "$dir/cpp_calls_fortran" >"$dir.cpp.out" 2>&1 || { cat "$dir.cpp.out"; return 1; }
    diff -u "$SRC/expected_cpp.txt" "$dir.cpp.out" || return 1
}

# The failures of the prototypes that disagree with functions.h, by
# compiler: the lines that each compile's output must hold (grep -E); clang
# names the function in the line of the call that it shows, or in a note.
# ORDER: each row is "compiler proto|pattern|pattern...".
FAULTS=(
    "gcc wrongtype|error: passing argument 1 of 'cscale' from incompatible pointer type"
    "gcc wrongcount|error: too few arguments to function 'cscale'"
    "clang-16 wrongtype|error: incompatible pointer types passing 'F77_DOUBLE \*' \(aka 'double \*'\) to parameter of type 'F77_REAL \*' \(aka 'float \*'\)|^ +cscale\(x,$"
    "clang-16 wrongcount|error: too few arguments to function call, expected 2, have 1|note: 'cscale' declared here"
)

# fails_twice CC PROTO LOG COMMAND...: COMMAND fails twice, each time with
# the lines of FAULTS for CC and PROTO, and never names cvowels in an error.
fails_twice() {
    local cc=$1 proto=$2 log=$3 row patterns=() run p
    shift 3
    for row in "${FAULTS[@]}"; do
        if [ "${row%%|*}" = "$cc $proto" ]; then
            IFS='|' read -r -a patterns <<<"${row#*|}"
        fi
    done
    [ ${#patterns[@]} -gt 0 ] || { echo "no faults known for $cc $proto"; return 1; }
    for run in 1 2; do
        if "$@" >"$log.$run" 2>&1; then
            cat "$log.$run"
            echo "$proto.proto built (run $run)"
            return 1
        fi
        for p in "${patterns[@]}"; do
            grep -qE -- "$p" "$log.$run" || { cat "$log.$run"; echo "run $run lacks: $p"; return 1; }
        done
        if grep -E 'error:' "$log.$run" | grep -q cvowels; then
            cat "$log.$run"
            echo "run $run reports cvowels, which agrees"
            return 1
        fi
    done
}

# The warnings of the calls that nothing checks, as configure prints them
# (blanks squeezed). The second one with clang says what lengths risk.
unchecked_fortran() {
    local lengths=""
    [ "$1" = clang-16 ] && lengths=" Clang may pass the wrappers' character lengths with their upper 32 bits unset where they go on the stack (past the sixth integer or pointer argument), even at -O0, and a Fortran routine then reads a length of billions."
    echo "tarnvox_add_wrappers: routines.proto: the wrappers are not checked against the routines: give FORTRAN_SOURCES <file>... or INTERFACES <header>...$lengths"
}
UNCHECKED_C="tarnvox_add_wrappers: agrees.proto: the wrappers are not checked against the C functions: give C_HEADERS <header>... (the headers that declare them), and a prototype that disagrees with its function fails the build."

# once LOG TEXT: LOG holds TEXT exactly once, wherever CMake broke its lines.
once() {
    local n
    n=$(tr -s ' \n' '  ' <"$1" | grep -oF -- "$2" | wc -l)
    [ "$n" = 1 ] || { cat "$1"; echo "said $n times: $2"; return 1; }
}

# cmake_route GENERATOR CC CXX: tests/calls built by CMake.
cmake_route() {
    local generator=$1 cc=$2 cxx=$3
    local dir=$WORK/cmake.${generator// /_}.$cc
    cmake -S "$SRC" -B "$dir" -G "$generator" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_Fortran_COMPILER=gfortran \
        >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    ! grep -q 'CMake Warning' "$dir.configure.log" || { cat "$dir.configure.log"; echo "configure warned"; return 1; }
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    programs "$dir" || return 1
    callers_header "$dir/wrappers.h" wrappers.h || return 1
    local proto
    for proto in wrongtype wrongcount; do
        fails_twice "$cc" "$proto" "$dir.$proto" cmake --build "$dir" --target "$proto" || return 1
    done
    [ "$generator" = Ninja ] || return 0
    cmake -DWITH_UNCHECKED=ON "$dir" >"$dir.unchecked.log" 2>&1 || { cat "$dir.unchecked.log"; return 1; }
    [ "$(grep -c 'CMake Warning' "$dir.unchecked.log")" = 2 ] \
        || { cat "$dir.unchecked.log"; echo "not two warnings"; return 1; }
    once "$dir.unchecked.log" "$(unchecked_fortran "$cc")" || return 1
    once "$dir.unchecked.log" "$UNCHECKED_C" || return 1
}

# make_dir DIR CC CXX: the README's make rules with tests/calls under the
# README's names, and the rules that link the programs.
make_dir() {
    local dir=$1 cc=$2 cxx=$3
    mkdir -p "$dir"
    cp "$SRC/routines.proto" "$SRC/routines.f" "$SRC/main.cpp" "$SRC/functions.h" \
        "$SRC/functions.c" "$SRC/driver.F" "$dir/"
    cp "$SRC/agrees.proto" "$dir/functions.proto"
    {
        echo "CC = $cc"
        echo "CXX = $cxx"
        echo 'FC = gfortran'
        echo 'CFLAGS = -Wall -O2'
        echo 'FFLAGS = -Wall -O2'
        echo 'all: cpp_calls_fortran fortran_calls_c'
        python3 "$ROOT/scripts/make_rules.py" readme-make "$ROOT"
        printf 'routines.o: routines.f\n\t$(FC) $(FFLAGS) -c routines.f\n'
        printf 'main_cpp.o: main.cpp wrappers.h config.h\n\t$(CXX) -Wall -O2 -I. -c main.cpp -o $@\n'
        printf 'cpp_calls_fortran: main_cpp.o wrappers.o wrappers_check.o routines.o\n\t$(CXX) -o $@ main_cpp.o wrappers.o wrappers_check.o routines.o -lgfortran\n'
        printf 'functions.o: functions.c functions.h config.h\n\t$(CC) $(CFLAGS) -I. -c functions.c\n'
        printf 'fortran_calls_c: driver.o functions_c.o functions.o\n\t$(FC) $(FFLAGS) -o $@ driver.o functions_c.o functions.o\n'
    } >"$dir/Makefile"
}

# make_route CC CXX: the README's rules.
make_route() {
    local cc=$1 cxx=$2 dir=$WORK/make.$1
    make_dir "$dir" "$cc" "$cxx"
    make -C "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    programs "$dir" || return 1
    callers_header "$dir/wrappers.h" wrappers.h || return 1
    local proto
    for proto in wrongtype wrongcount; do
        cp "$SRC/$proto.proto" "$dir/functions.proto"
        touch "$dir/functions.proto"
        fails_twice "$cc" "$proto" "$dir.$proto" make -C "$dir" functions_c.o || return 1
    done
}

# meson_route CC CXX: tests/calls/meson.build, with the example's
# extern_c.sh.
meson_route() {
    local cc=$1 cxx=$2 dir=$WORK/meson.$1
    CC=$cc CXX=$cxx FC=gfortran meson setup "$dir" "$SRC" \
        -Db_colorout=never -Dextern_c="$ROOT/examples/meson-full/extern_c.sh" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    ninja -C "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    programs "$dir" || return 1
    callers_header "$dir/routines_f.h" routines_f.h || return 1
    local proto
    for proto in wrongtype wrongcount; do
        fails_twice "$cc" "$proto" "$dir.$proto" ninja -C "$dir" "lib$proto.a" || return 1
    done
}

jobs_run=()
start() { # NAME COMMAND...: runs COMMAND in the background
    local name=$1
    shift
    ("$@" >"$WORK/$name.result" 2>&1) &
    jobs_run+=("$name:$!")
}
# Two compilers at a time: each build uses two jobs.
failed=0
for pair in "gcc g++" "clang-16 clang++-16"; do
    read -r cc cxx <<<"$pair"
    jobs_run=()
    start "CMake Ninja $cc" cmake_route Ninja "$cc" "$cxx"
    start "CMake Unix Makefiles $cc" cmake_route "Unix Makefiles" "$cc" "$cxx"
    start "make $cc" make_route "$cc" "$cxx"
    start "Meson $cc" meson_route "$cc" "$cxx"
    for entry in "${jobs_run[@]}"; do
        name=${entry%:*}
        pid=${entry##*:}
        if wait "$pid"; then
            echo "calls: $name: ok"
        else
            echo "calls: $name: FAILED"
            sed 's/^/    /' "$WORK/$name.result"
            failed=$((failed + 1))
        fi
    done
done
[ "$failed" -eq 0 ] || { echo "test-calls: $failed failed" >&2; exit 1; }
echo "test-calls: both directions checked and C++ callers link, in CMake, make and Meson"
