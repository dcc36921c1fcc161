#!/usr/bin/env bash
# Installs the project into a temporary prefix and builds tests/downstream
# against it, as a user's project would: find_package, the compiler probe,
# wrappers in both directions and a makefile from brastel. Checks the
# installed files, the programs' output, the assembled makefile, and that
# the build re-runs exactly the generator whose prototypes changed.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make
build "$ROOT/build"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

prefix="$tmp/prefix"
cmake --install "$ROOT/build" --prefix "$prefix" >/dev/null
for f in bin/tarnvox bin/brastel bin/tarnvox-protos share/man/man1/tarnvox.1 share/man/man1/brastel.1 \
         lib/cmake/tarnvox/tarnvoxConfig.cmake lib/cmake/tarnvox/tarnvoxConfigVersion.cmake \
         lib/cmake/tarnvox/tarnvoxTargets.cmake lib/cmake/tarnvox/tarnvoxWrappers.cmake \
         lib/cmake/tarnvox/tarnvoxCWrappers.cmake \
         lib/cmake/tarnvox/tarnvoxInterfaces.cmake lib/cmake/tarnvox/tarnvoxInterfaces.sh \
         lib/cmake/tarnvox/tarnvoxRun.sh \
         lib/cmake/tarnvox/tarnvoxPrototypes.cmake lib/cmake/tarnvox/tarnvoxExtraction.cmake \
         lib/cmake/tarnvox/tarnvoxChecked.cmake lib/cmake/tarnvox/tarnvoxFallbacks.cmake \
         lib/cmake/tarnvox/tarnvoxRuns.cmake \
         share/man/man1/tarnvox-protos.1 \
         lib/cmake/tarnvox/probe/csizes.c lib/cmake/tarnvox/probe/run.c.in \
         lib/cmake/tarnvox/probe/run.f.in lib/cmake/tarnvox/probe/pkind.f.in \
         lib/cmake/tarnvox/tarnvoxDetectConventions.cmake; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
cmp -s "$prefix/share/man/man1/tarnvox.1" "$ROOT/man/tarnvox.1" || fail "installed tarnvox.1 differs"
# The README's quick starts: each project installed whole, as it is in
# examples/ (scripts/test-docs.sh builds them from the install).
for system in cmake make meson; do
    case $system in
    cmake) build_file=CMakeLists.txt ;;
    make) build_file=Makefile ;;
    meson) build_file=meson.build ;;
    esac
    for f in $build_file solve.f main.c functions.proto functions.h functions.c driver.F; do
        cmp -s "$prefix/share/doc/tarnvox/examples/$system/$f" "$ROOT/examples/$system/$f" \
            || fail "examples/$system/$f: not installed as it is"
    done
    [ "$(ls "$prefix/share/doc/tarnvox/examples/$system" | wc -l)" = 7 ] \
        || fail "examples/$system: installed with other files: $(ls "$prefix/share/doc/tarnvox/examples/$system" | tr '\n' ' ')"
done

# The project is copied so that touching its files leaves the work tree alone.
src="$tmp/src"
bin="$tmp/bin"
cp -r "$ROOT/tests/downstream" "$src"
cmake -S "$src" -B "$bin" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "configure failed"; }
grep -q '^-- tarnvox: ' "$tmp/configure.log" || { cat "$tmp/configure.log"; fail "configure did not say what it detected"; }
make_build() { # LOG: builds, keeping the output in LOG
    cmake --build "$bin" >"$1" 2>&1 || { cat "$1"; fail "build failed"; }
}
make_build "$tmp/build1.log"

"$bin/c_calls_fortran" >"$tmp/c.out" || fail "c_calls_fortran failed"
diff -u "$src/expected_c_calls_fortran.txt" "$tmp/c.out" || fail "c_calls_fortran printed other values"
"$bin/fortran_calls_c" >"$tmp/f.out" || fail "fortran_calls_c failed"
diff -u "$src/expected_fortran_calls_c.txt" "$tmp/f.out" || fail "fortran_calls_c printed other values"

# The wrapper files of the one-file-per-prototype set, named by tarnvox.
for name in imax fill nvowel; do
    [ -f "$bin/multi/wr_$name.c" ] || fail "missing multi/wr_$name.c"
done

printf '%s\n' \
    "# DO NOT MODIFY THIS MAKEFILE." \
    "# It was generated automatically by brastel" \
    "# from input file Makefile.in and writing to $bin/Makefile.linux." \
    "#" \
    "# Makefile of the downstream check" \
    "# assembled by brastel" \
    "PLATFORM = linux" \
    "all:" \
    "	@echo built for \$(PLATFORM)" >"$tmp/Makefile.expected"
diff -u "$tmp/Makefile.expected" "$bin/Makefile.linux" || fail "Makefile.linux differs"
[ "$(make -s -f "$bin/Makefile.linux")" = "built for linux" ] || fail "Makefile.linux does not run"

# Rules that ran during a build, by the comments of the custom commands.
ran() {
    grep -oE '(tarnvox: (wrappers of|interfaces of the routines of|interfaces of) [a-z.]+|brastel: [A-Za-z.]+)' "$1" |
        sort | tr '\n' '|'
}

make_build "$tmp/noop.log"
[ -z "$(ran "$tmp/noop.log")" ] || fail "a build without changes re-ran: $(ran "$tmp/noop.log")"
grep -q 'Building' "$tmp/noop.log" && fail "a build without changes compiled again"

sleep 1 # mtimes of one-second file systems
touch "$src/routines.proto"
make_build "$tmp/touch1.log"
[ "$(ran "$tmp/touch1.log")" = "tarnvox: wrappers of routines.proto|" ] ||
    fail "after touching routines.proto the build ran: $(ran "$tmp/touch1.log")"

# Wrapper sources compiled during a build.
compiled() {
    grep -oE 'Building C object [^ ]*' "$1" | sed 's|.*/||' | sort | tr '\n' '|'
}

# A routine's source changed: gfortran prints the prototypes of that source
# again, and the header they are combined into, whose text is the same, is
# left alone: nothing compiles again but the source itself.
touch "$src/routines.f"
make_build "$tmp/touchf.log"
[ "$(ran "$tmp/touchf.log")" = "tarnvox: interfaces of routines.f|tarnvox: interfaces of the routines of routines.proto|" ] ||
    fail "after touching routines.f the build ran: $(ran "$tmp/touchf.log")"
[ -z "$(compiled "$tmp/touchf.log")" ] ||
    fail "after touching routines.f the build compiled: $(compiled "$tmp/touchf.log")"

# One routine of the one-file-per-prototype set changed its argument's
# type: only its wrapper compiles again, and fails naming it, on every
# build until the source is mended; then it builds again.
cp "$src/more.f" "$tmp/more.f.orig"
sed 's/DOUBLE PRECISION X(N), V/DOUBLE PRECISION X(N)\n      REAL V/' "$tmp/more.f.orig" >"$src/more.f"
grep -q '^      REAL V$' "$src/more.f" || fail "more.f: FILL's V not made REAL"
for attempt in 1 2; do
    if cmake --build "$bin" >"$tmp/fill$attempt.log" 2>&1; then
        fail "the wrappers built with FILL's V REAL (build $attempt)"
    fi
    grep -q "fill_" "$tmp/fill$attempt.log" || { cat "$tmp/fill$attempt.log"; fail "the failed build does not name fill_"; }
    [ "$(compiled "$tmp/fill$attempt.log")" = "wr_fill.c.o|" ] ||
        fail "with FILL's V REAL the build compiled: $(compiled "$tmp/fill$attempt.log")"
done
cp "$tmp/more.f.orig" "$src/more.f"
make_build "$tmp/fill3.log"
[ "$(compiled "$tmp/fill3.log")" = "wr_fill.c.o|" ] ||
    fail "after mending more.f the build compiled: $(compiled "$tmp/fill3.log")"

touch "$src/functions.proto"
make_build "$tmp/touch2.log"
[ "$(ran "$tmp/touch2.log")" = "tarnvox: wrappers of functions.proto|" ] ||
    fail "after touching functions.proto the build ran: $(ran "$tmp/touch2.log")"

# A new prototype in the one-file set: the project is configured anew and
# the new wrapper file is built into the program.
cat >>"$src/more.proto" <<'EOF'
F77_INTEGER imin(F77_INTEGER *a, F77_INTEGER *n);
EOF
cat >>"$src/more.f" <<'EOF'

      INTEGER FUNCTION IMIN(A, N)
      INTEGER N, A(N), I
      IMIN = A(1)
      DO 10 I = 2, N
         IF (A(I) .LT. IMIN) IMIN = A(I)
   10 CONTINUE
      END
EOF
make_build "$tmp/touch3.log"
[ "$(ran "$tmp/touch3.log")" = "tarnvox: interfaces of more.f|tarnvox: interfaces of the routines of more.proto|tarnvox: wrappers of more.proto|" ] ||
    fail "after editing more.proto the build ran: $(ran "$tmp/touch3.log")"
[ -f "$bin/multi/wr_imin.c" ] || fail "no multi/wr_imin.c after adding imin"
grep -q 'wr_imin.c' "$tmp/touch3.log" || fail "wr_imin.c was not compiled"

touch "$src/linux.make"
make_build "$tmp/touch4.log"
[ "$(ran "$tmp/touch4.log")" = "brastel: Makefile.linux|" ] ||
    fail "after touching linux.make the build ran: $(ran "$tmp/touch4.log")"

# The prototypes written from the sources by tarnvox-protos: a source
# change writes them again, with the shims and the wrappers; in the layout
# of one file per prototype the project is configured anew.
cp -r "$ROOT/tests/downstream/protos" "$tmp/psrc"
cmake -S "$tmp/psrc" -B "$tmp/pbin" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    >"$tmp/pconfigure.log" 2>&1 || { cat "$tmp/pconfigure.log"; fail "protos: configure failed"; }
bin=$tmp/pbin
make_build "$tmp/p1.log"
"$bin/protos_calls" >"$tmp/p.out" || fail "protos_calls failed"
diff -u "$tmp/psrc/expected_main.txt" "$tmp/p.out" || fail "protos_calls printed other values"
protos_ran() {
    grep -oE '(tarnvox-protos: [a-z_/.]+ from the Fortran sources|tarnvox: wrappers of [a-z_.]+|Configuring done)' "$1" |
        sort -u | tr '\n' '|'
}
make_build "$tmp/p2.log"
[ -z "$(protos_ran "$tmp/p2.log")" ] || fail "protos: a build without changes re-ran: $(protos_ran "$tmp/p2.log")"
sleep 1
touch "$tmp/psrc/callback.f"
make_build "$tmp/p3.log"
[ "$(protos_ran "$tmp/p3.log")" = "tarnvox-protos: callback_f.proto from the Fortran sources|tarnvox: wrappers of callback_f.proto|" ] ||
    fail "protos: after touching callback.f the build ran: $(protos_ran "$tmp/p3.log")"
# Two calls name callback.f: one extraction serves both.
[ "$(grep -c 'tarnvox: interfaces of callback.f$' "$tmp/p3.log")" = 1 ] ||
    fail "protos: callback.f was not extracted once: $(grep 'tarnvox: interfaces of callback.f' "$tmp/p3.log")"
# A source of the one-file-per-prototype set touched: its routines are the
# same, so the project is not configured anew.
touch "$tmp/psrc/complex.f"
make_build "$tmp/p4.log"
[ "$(protos_ran "$tmp/p4.log")" = "tarnvox-protos: multi/complex_f.proto from the Fortran sources|tarnvox: wrappers of complex_f.proto|" ] ||
    fail "protos: after touching complex.f the build ran: $(protos_ran "$tmp/p4.log")"

echo "test-package: installed package, downstream build and rebuild checks passed"
