#!/usr/bin/env bash
# The wrappers of Fortran routines (tests/gate) compiled with the prototypes
# that tarnvox-protos reads from the sources while gfortran's are being
# extracted, and checked against gfortran's by one more compile, under
# Ninja and the Makefile generator, in both layouts:
# - a good build prints the right values, and a second build does nothing;
# - under Ninja the wrappers' compile needs no extraction step, and the
#   check's compile does;
# - where tarnvox-protos reads the routines as the prototypes file has them
#   but gfortran does not (a stand-in tarnvox-protos that reads DOUBLE
#   PRECISION as REAL), the check fails the build naming the routine, again
#   on the next build, and the program is not linked;
# - where tarnvox-protos leaves out a routine with a CHARACTER argument, or
#   fails on the sources, that wrapper (or every one) compiles with
#   gfortran's prototype from the gate's own step, and the build says so
#   in one line;
# - TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON, or Fortran flags that change
#   how the sources read (-ffixed-line-length-132, -cpp), compile the
#   wrappers with gfortran's prototypes instead, and there is no check
#   source;
# - under Ninja a wrapper source compiled in slices defines each wrapper
#   once and checks as before;
# - several sources of one folder printed by one gfortran run give the
#   prototypes of each, and a source that it cannot print goes alone;
# - with the prototypes file written from the sources, one wrapper source
#   compiles with the header of tarnvox-protos's run, after no step of its
#   own; an edit of a routine's body compiles no wrapper, runs no gate and
#   configures nothing anew; a new routine is said in one line and built
#   by the next build.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make ninja-build
install_in_work
SRC=$ROOT/tests/gate
REAL_PROTOS=$PREFIX/bin/tarnvox-protos

# The stand-ins for tarnvox-protos: each runs it, then edits the -i header
# it wrote, or fails as it does on a source it cannot read.
stand_in() { # NAME SED-PROGRAM
    cat >"$WORK/$1" <<EOF
#!/bin/sh
"$REAL_PROTOS" "\$@" || exit \$?
prev=
for a do
    [ "\$prev" = -i ] && sed -i '$2' "\$a"
    prev=\$a
done
EOF
    chmod +x "$WORK/$1"
}
stand_in protos-real 's/^void scale_(double \*x, int \*n, double \*f);$/void scale_(float *x, int *n, float *f);/'
stand_in protos-omit '/^void label_(/d'
cat >"$WORK/protos-fail" <<'EOF'
#!/bin/sh
echo "lib.f:3: a statement it cannot read" >&2
exit 1
EOF
chmod +x "$WORK/protos-fail"

# configure DIR GENERATOR LAYOUT [ARGS...]
configure() {
    local dir=$1 gen=$2 layout=$3
    shift 3
    cmake -S "$SRC" -B "$dir" -G "$gen" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DLAYOUT="$layout" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; echo "configure failed"; return 1; }
}

# good GENERATOR LAYOUT
good() {
    local gen=$1 layout=$2 dir=$WORK/good.${1// /}.$2
    configure "$dir" "$gen" "$layout" || return 1
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u <(printf 'scale: 2.0 4.0 7.0\nlabel: 5\n') "$dir.out" || return 1
    [ -e "$dir/lib_f_check.c" ] || { echo "no check source"; return 1; }
    cmake --build "$dir" -j 4 >"$dir.again.log" 2>&1 || { cat "$dir.again.log"; return 1; }
    if grep -E 'Building|tarnvox:|Linking' "$dir.again.log"; then
        echo "the second build did something"
        return 1
    fi
    if [ "$gen" = Ninja ]; then
        local objects=CMakeFiles/calls.dir/lib_f.c.o
        [ "$layout" = multi ] && objects="CMakeFiles/calls.dir/wr_scale.c.o CMakeFiles/calls.dir/wr_label.c.o"
        # The commands are read whole before grep, which would end a pipe
        # early (SIGPIPE, a failure under pipefail).
        local o commands
        for o in $objects; do
            commands=$(cd "$dir" && ninja -t commands "$o") || return 1
            if grep -E 'tarnvoxInterfaces\.sh|TARNVOX_STEP=combine' <<<"$commands"; then
                echo "$o waits for the extraction"
                return 1
            fi
        done
        commands=$(cd "$dir" && ninja -t commands CMakeFiles/calls.dir/lib_f_check.c.o) || return 1
        grep -q 'TARNVOX_STEP=combine' <<<"$commands" \
            || { echo "the check's compile does not wait for the extraction"; return 1; }
    fi
}

# fails_twice DIR TEXT: the build of DIR fails twice in a row, each time
# with TEXT in its output, and the program is not linked.
fails_twice() {
    local dir=$1 text=$2 n
    for n in 1 2; do
        if cmake --build "$dir" -j 4 >"$dir.build$n.log" 2>&1; then
            cat "$dir.build$n.log"
            echo "build $n passed"
            return 1
        fi
        says "$dir.build$n.log" "$text" || { echo "(build $n)"; return 1; }
        [ ! -e "$dir/calls" ] || { echo "calls was linked"; return 1; }
    done
}

# disagree GENERATOR LAYOUT: the gate agrees with wrong.proto, gfortran not.
disagree() {
    local gen=$1 layout=$2 dir=$WORK/disagree.${1// /}.$2
    configure "$dir" "$gen" "$layout" -DPROTOTYPES=wrong.proto \
        -DTARNVOX_PROTOS_EXECUTABLE="$WORK/protos-real" || return 1
    fails_twice "$dir" "tarnvox_checked_scale_wrap" || return 1
    says "$dir.build1.log" "scale_" || return 1
    # Only the check failed: the wrappers compiled with the gate.
    if grep -E "error:.*(lib_f\.c|wr_scale\.c)['\":]" "$dir.build1.log" | grep -v lib_f_check; then
        echo "the wrappers' own compile failed"
        return 1
    fi
}

# sliced: under Ninja the wrapper source compiled in slices (one a
# routine here): the values are right, the source itself is not compiled,
# each slice defines its own wrapper only, a second build does nothing;
# wrong.proto still fails naming scale_.
sliced() {
    local dir=$WORK/sliced
    configure "$dir" Ninja one -DSLICED=ON || return 1
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u <(printf 'scale: 2.0 4.0 7.0\nlabel: 5\n') "$dir.out" || return 1
    [ ! -e "$dir/CMakeFiles/calls.dir/lib_f.c.o" ] || { echo "lib_f.c was compiled"; return 1; }
    local o
    for o in 1 2; do
        [ -e "$dir/CMakeFiles/calls.dir/lib_f_slice$o.c.o" ] || { echo "no slice $o"; return 1; }
    done
    diff -u <(printf 'label_wrap\nscale_wrap\n') \
        <(nm -g --defined-only "$dir"/CMakeFiles/calls.dir/lib_f_slice*.c.o | awk 'NF == 3 { print $3 }' | sort) \
        || return 1
    cmake --build "$dir" -j 4 >"$dir.again.log" 2>&1 || { cat "$dir.again.log"; return 1; }
    if grep -E 'Building|tarnvox:|Linking' "$dir.again.log"; then
        echo "the second build did something"
        return 1
    fi
    local wrong=$WORK/sliced.wrong
    configure "$wrong" Ninja one -DSLICED=ON -DPROTOTYPES=wrong.proto \
        -DTARNVOX_PROTOS_EXECUTABLE="$WORK/protos-real" || return 1
    fails_twice "$wrong" "tarnvox_checked_scale_wrap"
}

# falls_back DIR TEXT: the build of DIR passes with TEXT in its output,
# the program prints the right values, and label's wrapper was compiled
# with gfortran's prototype of it (size_t length last) from the gate.
falls_back() {
    local dir=$1 text=$2
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    says "$dir.build.log" "$text" || return 1
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u <(printf 'scale: 2.0 4.0 7.0\nlabel: 5\n') "$dir.out" || return 1
    local gate=$dir/lib_f_sources.h
    [ -d "$dir/lib_f_sources" ] && gate=$dir/lib_f_sources/label.h
    grep -q '^void label_ (char \*name, int \*n, size_t name_len);$' "$gate" \
        || { cat "$gate"; echo "no prototype of label from gfortran in the gate"; return 1; }
}

# omitted GENERATOR LAYOUT: the gate lacks label, which has a length: its
# wrapper gets gfortran's prototype.
omitted() {
    local gen=$1 layout=$2 dir=$WORK/omit.${1// /}.$2
    configure "$dir" "$gen" "$layout" -DTARNVOX_PROTOS_EXECUTABLE="$WORK/protos-omit" || return 1
    falls_back "$dir" "tarnvox: lib.proto: the wrappers of label compile with the Fortran compiler's prototypes, which tarnvox-protos could not write"
}

# unread: tarnvox-protos fails on the sources: every wrapper gets
# gfortran's prototypes.
unread() {
    local dir=$WORK/unread
    configure "$dir" Ninja one -DTARNVOX_PROTOS_EXECUTABLE="$WORK/protos-fail" || return 1
    falls_back "$dir" "tarnvox: lib.proto: tarnvox-protos failed on the Fortran sources (status 1): lib.f:3: a statement it cannot read: the wrappers compile with the Fortran compiler's prototypes"
}

# serial NAME ARGS...: the wrappers compile with gfortran's prototypes.
serial() {
    local name=$1 dir=$WORK/serial.$1
    shift
    configure "$dir" Ninja one "$@" || return 1
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u <(printf 'scale: 2.0 4.0 7.0\nlabel: 5\n') "$dir.out" || return 1
    grep -q -- "-include $dir/lib_f_interfaces.h .*lib_f\.c" "$dir/compile_commands.json" \
        || { echo "lib_f.c was not compiled with gfortran's prototypes"; return 1; }
    [ ! -e "$dir/lib_f_check.c" ] || { echo "a check source"; return 1; }
}

# downstream_ninja: tests/downstream/protos (three calls over shared
# sources, both layouts, sources gfortran cannot print, shims) under Ninja:
# the programs print what they must; its COMPLEX*16 mismatch fails.
downstream_ninja() {
    local ds=$ROOT/tests/downstream/protos dir=$WORK/protos.ninja
    cmake -S "$ds" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DWITH_MISMATCH=ON >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/protos_calls" >"$dir.main.out" 2>&1 || { cat "$dir.main.out"; return 1; }
    diff -u "$ds/expected_main.txt" "$dir.main.out" || return 1
    "$dir/twice_calls" >"$dir.twice.out" 2>&1 || { cat "$dir.twice.out"; return 1; }
    diff -u "$ds/expected_twice.txt" "$dir.twice.out" || return 1
    if cmake --build "$dir" --target mismatch >"$dir.mismatch.log" 2>&1; then
        echo "the wrappers of mismatch.proto built"
        return 1
    fi
    grep -q "'zrot90_'" "$dir.mismatch.log" || { cat "$dir.mismatch.log"; echo "zrot90_ not named"; return 1; }
}

# edits LAYOUT: the prototypes file written from a copy of the sources:
# one wrapper source compiles with tarnvox-protos's header; after an edit
# of a routine's body nothing is configured, gated or compiled again but
# the Fortran source; after a routine is added, the build says so in one
# line, and the next configures the project anew (one file per
# prototype) and compiles its wrapper.
edits() {
    local layout=$1 src=$WORK/edits-src.$1 dir=$WORK/edits.$1
    cp -r "$SRC" "$src"
    cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DLAYOUT="$layout" -DPROTOTYPES= >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; echo "configure failed"; return 1; }
    cmake --build "$dir" -j 4 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    if [ "$layout" = one ]; then
        # One wrapper source compiles with the header of tarnvox-protos's
        # run as it stands, after no step of its own.
        local commands
        commands=$(cd "$dir" && ninja -t commands CMakeFiles/calls.dir/lib_f.c.o) || return 1
        if grep -E 'TARNVOX_STEP=(gate|combine)' <<<"$commands"; then
            echo "lib_f.c waits for a step after tarnvox-protos's run"
            return 1
        fi
        grep -q -- "-include $dir/lib_f_protos.h .*lib_f\.c\$" <<<"$commands" \
            || { echo "lib_f.c is not compiled with lib_f_protos.h"; return 1; }
    fi
    printf 'C     a comment in the body\n' >>"$src/lib.f"
    cmake --build "$dir" -j 4 >"$dir.body.log" 2>&1 || { cat "$dir.body.log"; return 1; }
    local done
    done=$(grep -E 'Re-running CMake|Building C object|from tarnvox-protos' "$dir.body.log" || true)
    [ -z "$done" ] || { echo "after a body edit: $done"; return 1; }
    printf '      SUBROUTINE ADDED(K)\n      INTEGER K\n      K = 3\n      END\n' >>"$src/lib.f"
    cmake --build "$dir" -j 4 >"$dir.added.log" 2>&1 || { cat "$dir.added.log"; return 1; }
    if [ "$layout" = multi ]; then
        says "$dir.added.log" "tarnvox: lib_f.proto: the routines changed (new: added): the next build configures the project anew and compiles their wrappers" || return 1
        cmake --build "$dir" -j 4 >"$dir.next.log" 2>&1 || { cat "$dir.next.log"; return 1; }
        grep -q 'Re-running CMake' "$dir.next.log" || { echo "not configured anew"; return 1; }
        grep -q 'wr_added\.c\.o' "$dir.next.log" || { echo "wr_added.c not compiled"; return 1; }
    fi
    cmake --build "$dir" -j 4 >"$dir.again.log" 2>&1 || { cat "$dir.again.log"; return 1; }
    done=$(grep -E 'Re-running CMake|Building|Generating' "$dir.again.log" || true)
    [ -z "$done" ] || { echo "a build after the last did: $done"; return 1; }
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; return 1; }
    diff -u <(printf 'scale: 2.0 4.0 7.0\nlabel: 5\n') "$dir.out"
}

# by_blocks FILE: FILE's lines with those after each "# " line sorted:
# gfortran prints the routines of a joined text in an order of its own.
by_blocks() {
    local line block=()
    flush() {
        [ ${#block[@]} -eq 0 ] || printf '%s\n' "${block[@]}" | sort
        block=()
    }
    while IFS= read -r line; do
        case $line in
        '# '*) flush; printf '%s\n' "$line" ;;
        *) block+=("$line") ;;
        esac
    done <"$1"
    flush
}

# joined: several sources of one folder printed by one gfortran run
# (tests/gate/joined): a call that disagrees with its routine and an
# INCLUDE file beside the sources do not stop it; a source with a
# procedure argument alone goes to tarnvox-protos; a routine defined twice
# sends each source alone; with -k a part that did not change keeps its
# time.
joined() {
    local j=$ROOT/tests/gate/joined out=$WORK/joined dir=$PREFIX/lib/cmake/tarnvox
    mkdir -p "$out"
    step() { # PART [-k] SOURCE...
        local part=$1
        shift
        local keep=()
        [ "$1" = -k ] && { keep=(-k); shift; }
        sh "$dir/tarnvoxInterfaces.sh" ${keep[@]+"${keep[@]}"} "$out/$part" cmake \
            "$dir/tarnvoxInterfaces.cmake" "$REAL_PROTOS" -- gfortran -- "$@" >"$out/$part.log" 2>&1 \
            || { cat "$out/$part.log"; echo "the step failed"; return 1; }
    }
    step x.part "$j/a.f" "$j/b.f" "$j/p.f" || return 1
    diff -u - <(by_blocks "$out/x.part") <<'EOF' || return 1
# a.f and 2 more of its folder: gfortran
void a_ (double *x)
void b_ (int *n)
void q_ (int *m)
# p.f: tarnvox-protos -i (gfortran: Error: Cannot convert 'UNKNOWN' to interoperable type at (1))
void p_(void *f, double *y)
void q_(int *m)
EOF
    diff -u - "$out/x.part.log" <<'EOF' || return 1
tarnvox: p.f: gfortran could not print its prototypes (Error: Cannot convert 'UNKNOWN' to interoperable type at (1)); checked against those of tarnvox-protos -i instead: p, q
EOF
    step y.part "$j/b.f" "$j/twice.f" || return 1
    diff -u - "$out/y.part" <<'EOF' || return 1
# b.f: gfortran
void b_ (int *n)
# twice.f: gfortran
void b_ (int *n)
EOF
    touch -d '2001-01-01 00:00' "$out/y.part"
    step y.part -k "$j/b.f" "$j/twice.f" || return 1
    [ "$(date -r "$out/y.part" +%Y)" = 2001 ] || { echo "-k rewrote a part that did not change"; return 1; }
    step y.part "$j/b.f" "$j/twice.f" || return 1
    [ "$(date -r "$out/y.part" +%Y)" != 2001 ] || { echo "without -k the part was not written"; return 1; }
}

run() { # LABEL COMMAND...
    local label=$1
    shift
    if "$@" >"$WORK/step.log" 2>&1; then
        echo "gate: $label: ok"
    else
        sed 's/^/    /' "$WORK/step.log"
        check "$label: FAILED"
    fi
}

for gen in Ninja "Unix Makefiles"; do
    for layout in one multi; do
        run "good, $gen, $layout" good "$gen" "$layout"
        run "gfortran disagrees, $gen, $layout" disagree "$gen" "$layout"
        run "a length without a gate prototype, $gen, $layout" omitted "$gen" "$layout"
    done
done
run "tests/downstream/protos under Ninja" downstream_ninja
run "the wrapper source in slices" sliced
run "several sources printed by one gfortran run" joined
run "edits of the sources, one file" edits one
run "edits of the sources, one file per prototype" edits multi
run "tarnvox-protos cannot read the sources" unread
run "TARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON" serial on -DTARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON
run "-ffixed-line-length-132" serial wide -DCMAKE_Fortran_FLAGS=-ffixed-line-length-132
run "-cpp" serial cpp -DCMAKE_Fortran_FLAGS=-cpp
checks_done
echo "test-gate: wrappers compiled with tarnvox-protos's prototypes and checked against gfortran's, in both layouts under Ninja and make"
