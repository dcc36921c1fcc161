#!/usr/bin/env bash
# The Meson side of the package: tarnvox.pc, read through pkg-config from two
# prefixes (the second one the first, moved), and the installed Meson example
# (examples/meson-full) built against the moved prefix, found through
# PKG_CONFIG_PATH only, in each cell of {gcc, clang-16} x gfortran x
# {debug, release} and once with clang-16 and flang-new-16: its tests
# compare what both programs print, and the wrappers of mismatch.proto must
# fail to build, naming the routines. In the gcc debug cell, the rebuilds:
# nothing to do after a build, a touched input re-runs only its own
# generator, a failed step fails again on the next run, and a change of
# Fortran flags probes again. Besides: the example's sources are those of
# tests/downstream, docs/meson.md shows its meson.build, and without tarnvox.pc
# the tools are found on PATH.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make clang-16 flang-16 meson ninja-build pkg-config
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "test-meson: $*" >&2
    exit 1
}
version=$(sed -n 's/^project(tarnvox VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")

# The example is the downstream project: the same routines, functions and
# expected output.
for f in main.c routines.f routines.h routines.proto more.f more.h mismatch.proto \
         driver.F functions.c functions.h functions.proto \
         expected_c_calls_fortran.txt expected_fortran_calls_c.txt; do
    cmp -s "$ROOT/examples/meson-full/$f" "$ROOT/tests/downstream/$f" \
        || fail "examples/meson-full/$f differs from tests/downstream/$f"
done
# docs/meson.md shows the whole meson.build.
sed -n '/^## The full project: examples\/meson-full$/,/^## /p' "$ROOT/docs/meson.md" | sed -n '/^```meson$/,/^```$/p' |
    sed '1d;$d' >"$WORK/readme.meson.build"
diff -u "$ROOT/examples/meson-full/meson.build" "$WORK/readme.meson.build" \
    || fail "docs/meson.md's meson.build differs from examples/meson-full/meson.build"

# pc_check PREFIX: tarnvox.pc under PREFIX names the programs and the CMake
# package under PREFIX, through its own place, and they run.
pc_check() {
    local prefix=$1 pc
    pc() { PKG_CONFIG_PATH=$prefix/share/pkgconfig pkg-config "$@" tarnvox; }
    pc --validate || fail "$prefix: tarnvox.pc is not valid"
    {
        pc --modversion
        echo "[$(pc --cflags --libs)]"
        for v in tarnvox tarnvox_detect tarnvox_protos brastel cmakedir; do
            echo "$v=$(pc --variable="$v")"
        done
    } >"$WORK/pc.out"
    local at=$prefix/share/pkgconfig/../..
    printf '%s\n' "$version" "[]" "tarnvox=$at/bin/tarnvox" \
        "tarnvox_detect=$at/bin/tarnvox-detect" "tarnvox_protos=$at/bin/tarnvox-protos" \
        "brastel=$at/bin/brastel" "cmakedir=$at/lib/cmake/tarnvox" >"$WORK/pc.expected"
    diff -u "$WORK/pc.expected" "$WORK/pc.out" || fail "$prefix: tarnvox.pc gives other values"
    [ -f "$(pc --variable=cmakedir)/tarnvoxConfig.cmake" ] || fail "$prefix: cmakedir holds no package"
    [ "$("$(pc --variable=tarnvox_detect)" --version)" = "tarnvox-detect $version" ] \
        || fail "$prefix: tarnvox-detect does not run"
    local run=$WORK/pc.run
    rm -rf "$run" && mkdir "$run"
    echo 'F77_INTEGER isum(F77_INTEGER *a, F77_INTEGER *n);' >"$run/isum.proto"
    (cd "$run" && "$(pc --variable=tarnvox)" -f -i isum.proto -o isum_f.c -h isum_f.h) \
        || fail "$prefix: tarnvox does not run"
    grep -qx '# define isum isum_wrap' "$run/isum_f.h" || fail "$prefix: tarnvox wrote no isum_wrap"
    printf 'all:\n' >"$run/Makefile.in"
    printf 'X = 1\n' >"$run/linux.make"
    (cd "$run" && "$(pc --variable=brastel)" linux Makefile.in Makefile) \
        || fail "$prefix: brastel does not run"
    grep -qx 'X = 1' "$run/Makefile" || fail "$prefix: brastel left out the fragment"
}

cmake --install "$ROOT/build" --prefix "$WORK/p1" >/dev/null
pc_check "$WORK/p1"
mv "$WORK/p1" "$WORK/p2"
pc_check "$WORK/p2"
PREFIX=$WORK/p2
EXAMPLE=$PREFIX/share/doc/tarnvox/examples/meson-full
export PKG_CONFIG_PATH=$PREFIX/share/pkgconfig

# Meson 1.0 takes flang-new for the older flang: it gives it -module
# (flang-new: -module-dir), -Minform=inform, and links -lflang -lpgmath.
cat >"$WORK/flang-new" <<'EOF'
#!/bin/sh
for a; do
    shift
    case $a in
    -Minform=* | -lflang | -lpgmath) ;;
    -module) set -- "$@" -module-dir ;;
    *) set -- "$@" "$a" ;;
    esac
done
exec flang-new-16 "$@"
EOF
chmod +x "$WORK/flang-new"

# compiled FILE DIR: the compile line of FILE in the build DIR.
compiled() {
    grep -o "\"command\": \"[^\"]*-c [^\"]*$1\"" "$2/compile_commands.json"
}

# has TEXT FILE WHAT: FILE holds TEXT.
has() {
    grep -qF -- "$1" "$2" || { cat "$2"; echo "$3"; return 1; }
}

# cell DIR CC FC BUILDTYPE OPT INCLUDES [MESON ARGS...]: sets up the
# example in DIR, builds and tests it; the wrappers of the routines must be
# compiled at -OPT with the INCLUDES forced in, and mismatch must fail.
cell() {
    local dir=$1 cc=$2 fc=$3 buildtype=$4 opt=$5 includes=$6
    shift 6
    CC=$cc FC=$fc meson setup "$dir" "$EXAMPLE" --buildtype="$buildtype" "$@" \
        >"$dir.setup.log" 2>&1 || { cat "$dir.setup.log"; echo "setup failed"; return 1; }
    has "Build-time dependency tarnvox found: YES $version" "$dir.setup.log" "tarnvox.pc not found" || return 1
    has "Program $PREFIX/share/pkgconfig/../../bin/tarnvox found: YES" "$dir.setup.log" \
        "tarnvox not taken from tarnvox.pc" || return 1
    has "Message: tarnvox: Fortran external names: lower case with trailing underscore (APPEND_FOR)" \
        "$dir.setup.log" "tarnvox-detect said nothing" || return 1
    ninja -C "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; echo "build failed"; return 1; }
    meson test -C "$dir" >"$dir.test.log" 2>&1 \
        || { cat "$dir.test.log" "$dir/meson-logs/testlog.txt"; echo "meson test failed"; return 1; }
    grep -qx 'Ok: *3 *' "$dir.test.log" || { cat "$dir.test.log"; echo "not the three tests ran"; return 1; }
    local line
    line=$(compiled routines_f.c "$dir") || { echo "no compile line of routines_f.c"; return 1; }
    case $line in
    *" -O$opt "*"-std=gnu17 -Werror=incompatible-pointer-types -Werror=int-conversion"*"$includes "*) ;;
    *) echo "routines_f.c compiled otherwise: $line"; return 1 ;;
    esac
    case $line in *" -O0 "*" -O$opt "* | *" -O$opt "*" -O0 "*) echo "-O0 forced: $line"; return 1 ;; esac
    if meson compile -C "$dir" mismatch >"$dir.mismatch.log" 2>&1; then
        echo "the wrappers of mismatch.proto built"
        return 1
    fi
    local routine
    for routine in scale textlen; do
        grep -q "${routine}_" "$dir.mismatch.log" \
            || { cat "$dir.mismatch.log"; echo "the mismatch build does not name $routine"; return 1; }
    done
}

# c23: the cell's user sources compile as C23, the wrappers as C17.
c23() {
    local dir=$1
    cell "$@" || return 1
    compiled main.c "$dir" | grep -q -- '-std=c2x' || { echo "main.c not compiled as C23"; return 1; }
    compiled routines_f.c "$dir" | grep -q -- '-std=c2x .*-std=gnu17' \
        || { echo "routines_f.c not compiled as C17"; return 1; }
}

# ran LOG: the custom commands that a build ran, sorted.
ran() {
    sed -n 's/^\[[0-9]*\/[0-9]*\] Generating \([^ ]*\) with a custom command.*/\1/p' "$1" |
        sort | tr '\n' ' '
}

# rebuild: the gcc debug cell on a copy of the example, then its rebuilds.
rebuild() {
    local src=$WORK/src dir=$WORK/rebuild log
    cp -r "$EXAMPLE" "$src"
    EXAMPLE=$src cell "$dir" gcc gfortran debug 0 "-include $dir/routines_interfaces.h" || return 1
    # What gfortran prints of tricky.f, made a header that C compiles: the
    # COMPLEX results as C's _Complex types, the COMPLEX arguments as the
    # type of their real part, the arguments named like C keywords renamed.
    printf '%s\n' '#include <stddef.h>' '#include <stdint.h>' \
        'float _Complex ctwice_ (float *z);' 'double _Complex zswap_ (double *z);' \
        'void ctwsub_ (float *z, float *w);' \
        'void kwargs_ (int *int_, float *const_, char *char_, double *double_, size_t char_len);' \
        'void scaled_ (double *x);' >"$WORK/tricky_interfaces.h"
    diff -u "$WORK/tricky_interfaces.h" "$dir/tricky_interfaces.h" || { echo "tricky_interfaces.h differs"; return 1; }
    step() { # NAME: builds into $dir.NAME.log; the status is ninja's
        log=$dir.$1.log
        ninja -C "$dir" -j 2 >"$log" 2>&1
    }
    expect_ran() { # WHAT: the custom commands that ran are WHAT
        [ "$(ran "$log")" = "$1" ] || { cat "$log"; echo "ran '$(ran "$log")', expected '$1'"; return 1; }
    }
    step noop || { cat "$log"; return 1; }
    has "ninja: no work to do." "$log" "a build without changes did something" || return 1

    sleep 1 # mtimes of one-second file systems
    touch "$src/routines.proto"
    step proto || { cat "$log"; return 1; }
    expect_ran "routines_f " || return 1
    touch "$src/routines.f"
    step fortran || { cat "$log"; return 1; }
    expect_ran "routines_printed " || return 1
    has "routines.f.o" "$log" "routines.f was not compiled again" || return 1
    ! grep -q "routines_f.c.o" "$log" || { cat "$log"; echo "the same prototypes compiled the wrappers again"; return 1; }
    touch "$src/functions.proto"
    step functions || { cat "$log"; return 1; }
    expect_ran "driver functions_c " || return 1
    has "driver.F.o" "$log" "driver.F was not compiled again after functions_c.h changed" || return 1

    touch "$PREFIX/bin/tarnvox"
    step tarnvox || { cat "$log"; return 1; }
    expect_ran "driver functions_c more_f routines_f tricky_f " || return 1

    # A failed step fails again on the next build, and runs again.
    cp "$src/routines.proto" "$WORK/routines.proto"
    echo 'F77_INTEGER broken(F77_INTEGER *' >>"$src/routines.proto"
    local n
    for n in 1 2; do
        if step badproto$n; then cat "$log"; echo "a bad routines.proto built ($n)"; return 1; fi
        expect_ran "routines_f " || return 1
    done
    cp "$WORK/routines.proto" "$src/routines.proto"
    step repaired1 || { cat "$log"; echo "no build after the repair of routines.proto"; return 1; }
    expect_ran "routines_f " || return 1
    cp "$src/routines.f" "$WORK/routines.f"
    printf '      SUBROUTINE BROKEN(\n' >>"$src/routines.f"
    for n in 1 2; do
        if step badfortran$n; then cat "$log"; echo "a bad routines.f built ($n)"; return 1; fi
        expect_ran "routines_printed " || return 1
    done
    cp "$WORK/routines.f" "$src/routines.f"
    step repaired2 || { cat "$log"; echo "no build after the repair of routines.f"; return 1; }
    expect_ran "routines_printed " || return 1

    # Other Fortran flags: probed again, the prototypes printed again.
    meson configure "$dir" -Dfortran_args=-fdefault-integer-8 >/dev/null || return 1
    step integer8 || { cat "$log"; return 1; }
    has "INTEGER 8 bytes (long)" "$log" "tarnvox-detect did not run again" || return 1
    has "typedef long F77_INTEGER; /* INTEGER, 8 bytes */" "$dir/config.h" "config.h not probed again" || return 1
    meson test -C "$dir" >"$dir.test8.log" 2>&1 || { cat "$dir.test8.log"; return 1; }
    meson configure "$dir" -Dfortran_args=-fno-such-flag >/dev/null || return 1
    for n in 1 2; do
        if step badflag$n; then cat "$log"; echo "a bad Fortran flag configured ($n)"; return 1; fi
        has "tarnvox-detect wrote no config.h:" "$log" "no message from the failed probe" || return 1
        has "-fno-such-flag" "$log" "the message does not name the flag" || return 1
    done
    meson configure "$dir" -Dfortran_args= >/dev/null || return 1
    step back || { cat "$log"; return 1; }
    has "INTEGER 4 bytes (int)" "$log" "tarnvox-detect did not run again" || return 1
    meson test -C "$dir" >"$dir.test4.log" 2>&1 || { cat "$dir.test4.log"; return 1; }

    # The tests compare: another program's output fails.
    if python3 "$src/compare.py" "$dir/c_calls_fortran" "$src/expected_fortran_calls_c.txt" \
        >"$dir.compare.log" 2>&1; then
        echo "compare.py accepted other output"
        return 1
    fi
    has "+isum 9" "$dir.compare.log" "compare.py showed no difference" || return 1
}

# fallback: without tarnvox.pc the tools are found on PATH.
fallback() {
    local dir=$WORK/fallback
    env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR=$WORK/none PATH="$PREFIX/bin:$PATH" \
        meson setup "$dir" "$EXAMPLE" >"$dir.setup.log" 2>&1 \
        || { cat "$dir.setup.log"; echo "setup failed"; return 1; }
    has "Program tarnvox found: YES ($PREFIX/bin/tarnvox)" "$dir.setup.log" "tarnvox not found on PATH" || return 1
    has "Program tarnvox-detect found: YES ($PREFIX/bin/tarnvox-detect)" "$dir.setup.log" \
        "tarnvox-detect not found on PATH" || return 1
    ninja -C "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; echo "build failed"; return 1; }
    meson test -C "$dir" >"$dir.test.log" 2>&1 || { cat "$dir.test.log"; echo "meson test failed"; return 1; }
}

jobs_run=()
start() { # NAME COMMAND...: runs COMMAND in the background
    local name=$1
    shift
    ("$@" >"$WORK/$name.result" 2>&1) &
    jobs_run+=("$name:$!")
}

printed="-include"
start "gcc gfortran debug, rebuilds" rebuild
start "gcc gfortran release" cell "$WORK/gcc.release" gcc gfortran release 3 \
    "$printed $WORK/gcc.release/routines_interfaces.h"
start "clang-16 gfortran debug" cell "$WORK/clang.debug" clang-16 gfortran debug 0 \
    "$printed $WORK/clang.debug/routines_interfaces.h"
start "clang-16 gfortran release, c_std=c2x" c23 "$WORK/clang.release" clang-16 gfortran release 3 \
    "$printed $WORK/clang.release/routines_interfaces.h" -Dc_std=c2x
start "clang-16 flang-new-16 release" cell "$WORK/flang.release" clang-16 "$WORK/flang-new" release 3 \
    "-include $EXAMPLE/routines.h" \
    -Dfortran_args=-flang-experimental-exec -Dfortran_link_args=-flang-experimental-exec
start "tools from PATH without tarnvox.pc" fallback

failed=0
for entry in "${jobs_run[@]}"; do
    name=${entry%:*}
    pid=${entry##*:}
    if wait "$pid"; then
        echo "meson: $name: ok"
    else
        echo "meson: $name: FAILED"
        sed 's/^/    /' "$WORK/$name.result"
        failed=$((failed + 1))
    fi
done
[ "$failed" -eq 0 ] || fail "$failed failed"
echo "test-meson: tarnvox.pc from two prefixes; the Meson example in every cell"
