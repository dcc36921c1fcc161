#!/usr/bin/env bash
# tests/mixed (fixed-form and free-form sources, a module of kinds listed
# after the sources that use it, a module procedure, in some cells a
# preprocessed source with a module procedure) through the make rules of
# docs/make.md and the Meson extraction of docs/meson.md, as printed:
#
# 1. MODULE_USES on a table of small sources: the modules.mk it writes.
# 2. make: the rules for many sources and those for free-form sources and
#    modules, the sources in the order of tests/mixed/CMakeLists.txt, by
#    hand.proto and from the sources (tarnvox-protos), gcc and clang-16,
#    with and without the preprocessed source: the program prints
#    expected.txt, no part falls back to tarnvox-protos, modules.mk holds
#    the uses worked by hand, the module procedures are named once each as
#    skipped where tarnvox-protos writes the prototypes file, and a make
#    right after does nothing; wrong.proto (dclip's x as REAL) fails twice,
#    naming dclip_ and no other routine, and links nothing.
# 3. Meson: a project of tests/mixed whose wrappers compile with the
#    prototypes that examples/meson-full's extraction (the block of
#    docs/meson.md) prints, in the same cells: the program prints
#    expected.txt, the module procedures are named once each, a build
#    right after has no work to do; wrong.proto fails twice naming dclip_.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make clang-16 meson ninja-build python3
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d "$ROOT/build/test-mixed-routes.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SRC=$ROOT/tests/mixed

# The tools on PATH, as an installed package has them.
tools_on_path "$WORK/bin"

# The sources as tests/mixed/CMakeLists.txt lists them (the module of
# kinds after its users), and the preprocessed one it appends.
read -r -a SOURCES <<<"$(sed -n 's/^set(sources \(.*\))$/\1/p' "$SRC/CMakeLists.txt")"
PREPROCESSED=$(sed -n 's/^  list(APPEND sources \(.*\))$/\1/p' "$SRC/CMakeLists.txt")
[ "${#SOURCES[@]}" = 5 ] && [ "$PREPROCESSED" = src/la_xisnan.F90 ] \
    || fail "tests/mixed/CMakeLists.txt lists other sources: ${SOURCES[*]} / $PREPROCESSED"

fprototypes=$(sed -n 's/^FPROTOTYPES = //p' "$ROOT/examples/linux.make")
readme() { python3 "$ROOT/scripts/make_rules.py" readme-rules "$ROOT" "$@"; }

# said LOG LINE: LOG holds LINE once, as a whole line.
said() {
    [ "$(grep -cxF -- "$2" "$1")" = 1 ] || { cat "$1"; echo "$1: did not say once: $2"; return 1; }
}

# The skips that tarnvox-protos names where it writes the prototypes file.
skip_helper="helpers.f90:5: skipped helper: a procedure of module la_helpers: its external name is the compiler's own"
skip_isnan="la_xisnan.F90:7: skipped la_isnan: a procedure of module la_xisnan: its external name is the compiler's own"

# ---- 1. MODULE_USES on sources of both forms: modules used before they
# are defined, one defined in upper case with a comment after it, a
# module procedure statement (no module), intrinsic modules, a comment, an
# assignment to a variable named like the statement, a use of a module of
# the same file, and the same use twice.
dir=$WORK/uses
mkdir -p "$dir"
{
    printf 'FPROTOTYPES = %s\n' "$fprototypes"
    readme makefile 3
} >"$dir/Makefile"
cat >"$dir/a.f90" <<'EOF'
module alpha
   use beta, only: wp => dp
   implicit none
   interface twice
      module procedure twice_r
   end interface
contains
   subroutine twice_r(x)
      real(wp) :: x
      x = 2 * x
   end subroutine twice_r
end module alpha
EOF
cat >"$dir/b.f90" <<'EOF'
MODULE Beta ! the kinds
   integer, parameter :: dp = kind(1.d0)
END MODULE Beta
EOF
cat >"$dir/c.f90" <<'EOF'
subroutine gamma1(x)
   use, intrinsic :: iso_c_binding
   USE alpha , only : twice
   use :: beta
   ! use delta
   use alpha
   real(dp) :: x
   call twice(x)
end subroutine gamma1
EOF
cat >"$dir/d.f" <<'EOF'
C     USE ALPHA
      SUBROUTINE DELTA1(X)
      USE BETA
      REAL(DP) X
      USER = 1
      X = USER
      END
EOF
cat >"$dir/e.F90" <<'EOF'
module eps1
   use, non_intrinsic :: alpha
end module eps1
module eps2
   use eps1
end module eps2
EOF
cat >"$dir/expected.mk" <<'EOF'
a.o: b.o
a.part: b.part
c.o: a.o
c.part: a.part
c.o: b.o
c.part: b.part
d.o: b.o
d.part: b.part
e.o: a.o
e.part: a.part
EOF
if make -C "$dir" --no-print-directory FSOURCES="a.f90 b.f90 c.f90 d.f e.F90" modules.mk >"$dir.log" 2>&1; then
    diff -u "$dir/expected.mk" "$dir/modules.mk" || check "MODULE_USES wrote another modules.mk"
else
    cat "$dir.log"
    check "make modules.mk failed"
fi

# ---- 2. make. The uses of tests/mixed, as modules.mk must hold them.
printf '%s\n' 'dscalx.o: la_kinds.o' 'dscalx.part: la_kinds.part' 'dclip.o: la_kinds.o' \
    'dclip.part: la_kinds.part' >"$WORK/mixed.mk"

# make_cell NAME CC ROUTE PRE: a folder with the sources of tests/mixed
# linked in (PRE yes: the preprocessed one too), main.c, ROUTE's
# prototypes file (hand or wrong; sources: none, tarnvox-protos writes
# it) and the Makefile of docs/make.md's blocks; prints the folder.
make_cell() {
    local name=$1 cc=$2 route=$3 pre=$4 dir=$WORK/make.$1 f
    mkdir -p "$dir"
    local list=("${SOURCES[@]}")
    [ "$pre" = no ] || list+=("$PREPROCESSED")
    for f in "${list[@]}"; do ln -s "$SRC/$f" "$dir/"; done
    [ "$route" = sources ] || cp "$SRC/$route.proto" "$dir/routines.proto"
    sed 's/"mixed_f\.h"/"wrappers.h"/' "$SRC/main.c" >"$dir/main.c"
    local drop=(routines.part interfaces.combined interfaces.h routines.o wrappers_sources.stamp)
    [ "$route" != sources ] || drop+=(wrappers.stamp wrappers_sources.h)
    {
        echo "CC = $cc"
        echo 'FC = gfortran'
        echo 'CFLAGS = -Wall -O2'
        echo 'FFLAGS = -Wall -O2'
        echo "FPROTOTYPES = $fprototypes"
        echo "FSOURCES = ${list[*]##*/}"
        echo 'all: prog'
        readme make 1
        readme make 2 "${drop[@]}"
        readme makefile 1 | grep -v '^FSOURCES = '
        [ "$route" != sources ] || readme makefile 2
        readme makefile 3
        local shims=
        [ "$route" != sources ] || shims=' shims.o'
        printf 'prog: main.o wrappers.o wrappers_check.o $(addsuffix .o,$(basename $(FSOURCES)))%s\n' "$shims"
        printf '\t$(FC) $(FFLAGS) -o $@ $^\n'
    } >"$dir/Makefile"
    echo "$dir"
}

# updated LOG: the targets whose recipe did work in a make --trace, sorted
# (those whose recipe does nothing, or only looks, left out).
updated() {
    sed -n "s/.*update target '\([^']*\)'.*/\1/p" "$1" \
        | grep -vxE 'config\.stamp|config\.h|wrappers\.[ch]|wrappers_sources\.h|wrappers_check\.c|interfaces\.h|routines\.proto|shims\.f|protos\.h' \
        | sort -u || true
}

# make_good NAME CC ROUTE PRE
make_good() {
    local name=$1 route=$3 pre=$4 dir
    dir=$(make_cell "$@")
    make -C "$dir" -j"$JOBS" --no-print-directory >"$dir.log" 2>&1 || { cat "$dir.log"; echo "make failed"; return 1; }
    "$dir/prog" >"$dir.out" 2>&1 || { cat "$dir.out"; echo "prog failed"; return 1; }
    diff -u "$SRC/expected.txt" "$dir.out" || return 1
    diff -u "$WORK/mixed.mk" "$dir/modules.mk" || { echo "modules.mk holds other uses"; return 1; }
    ! grep 'could not print' "$dir.log" || { echo "a part fell back to tarnvox-protos"; return 1; }
    if [ "$route" = sources ]; then
        local skips=("$skip_helper")
        [ "$pre" = no ] || skips+=("$skip_isnan")
        diff -u <(printf '%s\n' "${skips[@]}") <(grep ': skipped ' "$dir.log") \
            || { echo "other skips named"; return 1; }
    fi
    # Made again at once: no recipe does work.
    make -C "$dir" -j"$JOBS" --trace --no-print-directory >"$dir.again.log" 2>&1 \
        || { cat "$dir.again.log"; echo "the second make failed"; return 1; }
    diff -u /dev/null <(updated "$dir.again.log") || { cat "$dir.again.log"; echo "the second make made something"; return 1; }
}

# names_dclip LOG CC SOURCE: the failed compile of LOG names dclip_ and no
# other routine: gcc names it in each error; clang shows the call, whose
# line in the wrappers' SOURCE must be in the call of dclip_NAME.
names_dclip() {
    local log=$1 cc=$2 source=$3 errors others
    errors=$(grep -c 'error:' "$log" || true)
    if [ "$cc" = gcc ]; then
        grep -q "error: passing argument 2 of 'dclip_' from incompatible pointer type" "$log" || return 1
        others=$(grep 'error:' "$log" | grep -v "'dclip_'" || true)
    else
        grep -q "error: incompatible pointer types passing 'F77_REAL \*' (aka 'float \*') to parameter of type 'double \*'" "$log" \
            || return 1
        others=$(grep -o "^[^ :]*${source##*/}:[0-9]*:[0-9]*: error:" "$log" | cut -d: -f2 |
            awk -v src="$source" 'BEGIN { while ((getline l <src) > 0) { n++; if (l ~ /_wrap\(/) r = ""; if (match(l, /[a-z0-9_]+_NAME\(/)) r = substr(l, RSTART, RLENGTH - 6); at[n] = r } }
                { if (at[$1] != "dclip") printf "line %d in the call of %s; ", $1, at[$1]; seen++ }
                END { if (seen != '"$errors"') printf "%d errors, %d in %s", '"$errors"', seen, src }')
    fi
    [ "$errors" -ge 1 ] && [ -z "$others" ] || { echo "errors other than dclip_'s: $others"; return 1; }
}

# make_wrong NAME CC PRE: wrong.proto fails the wrappers' compile, twice
# (each compile's messages together: --output-sync).
make_wrong() {
    local name=$1 cc=$2 pre=$3 dir k
    dir=$(make_cell "$name" "$cc" wrong "$pre")
    for k in 1 2; do
        if make -C "$dir" -j"$JOBS" --output-sync --no-print-directory >"$dir.$k.log" 2>&1; then
            echo "make $k succeeded"
            return 1
        fi
        names_dclip "$dir.$k.log" "$cc" "$dir/wrappers.c" || { cat "$dir.$k.log"; echo "make $k did not name dclip_ alone"; return 1; }
        [ ! -e "$dir/prog" ] && [ ! -e "$dir/wrappers.o" ] || { echo "make $k built wrappers.o or prog"; return 1; }
    done
}

# ---- 3. Meson: the extraction block of docs/meson.md in a project of
# tests/mixed, with examples/meson-full's print_prototypes.sh and
# interfaces.awk.
meson_block=$(sed -n '/^## Free-form sources and modules$/,/^## /p' "$ROOT/docs/meson.md" |
    sed -n '/^```meson$/,/^```$/p' | sed '1d;$d')
[ -n "$meson_block" ] || fail "docs/meson.md holds no extraction block for free-form sources"

# meson_cell NAME CC ROUTE PRE: the project's folder; prints it.
meson_cell() {
    local name=$1 cc=$2 route=$3 pre=$4 dir=$WORK/meson.$1
    mkdir -p "$dir"
    ln -s "$SRC/src" "$dir/src"
    cp "$SRC/main.c" "$ROOT/examples/meson-full/print_prototypes.sh" "$ROOT/examples/meson-full/interfaces.awk" "$dir/"
    local list=("${SOURCES[@]}")
    [ "$pre" = no ] || list+=("$PREPROCESSED")
    local quoted
    quoted=$(printf "'%s', " "${list[@]}")
    quoted=${quoted%, }
    local proto
    if [ "$route" = sources ]; then
        proto="protos = custom_target('mixed_protos', input: sources, output: ['mixed.proto', 'mixed_shims.f', 'mixed_protos.h'],
  command: [tarnvox_protos, '-o', '@OUTPUT0@', '-s', '@OUTPUT1@', '-i', '@OUTPUT2@', '@INPUT@'])
proto = protos[0]
shims = [protos[1]]"
    else
        cp "$SRC/$route.proto" "$dir/"
        proto="proto = files('$route.proto')
shims = []"
    fi
    cat >"$dir/meson.build" <<EOF
project('mixed', 'c', 'fortran', meson_version: '>=0.64.0')
cc = meson.get_compiler('c')
fc = meson.get_compiler('fortran')
tarnvox = find_program('tarnvox', native: true)
tarnvox_protos = find_program('tarnvox-protos', native: true)
tarnvox_detect = find_program('tarnvox-detect', native: true)
detect = run_command(tarnvox_detect, '-o', meson.current_build_dir() / 'config.h',
  env: {'CC': ' '.join(cc.cmd_array()), 'FC': ' '.join(fc.cmd_array())}, check: true)
fortran_prints = true
fortran_inc_args = []
awk = find_program('awk', native: true)
$(sed "s|^fortran_sources = .*|fortran_sources = {'mixed': [$quoted]}|" <<<"$meson_block")
sources = fortran_sources['mixed']
$proto
wrappers = custom_target('mixed_f', input: proto, output: ['mixed_f.c', 'mixed_f.h'],
  command: [tarnvox, '-f', '-i', '@INPUT@', '-o', '@OUTPUT0@', '-h', '@OUTPUT1@'])
lib = static_library('wrappers', wrappers, interfaces['mixed'],
  c_args: ['-std=gnu17', '-Werror=incompatible-pointer-types', '-Werror=int-conversion',
           '-include', interfaces_path['mixed']] + cc.get_supported_arguments('-Wno-deprecated-non-prototype'))
executable('calls', 'main.c', sources, shims, wrappers[1], link_with: lib, link_language: 'fortran')
EOF
    CC=$cc FC=gfortran meson setup "$dir/build" "$dir" >"$dir.setup.log" 2>&1 \
        || { cat "$dir.setup.log"; echo "meson setup failed"; return 1; }
    echo "$dir"
}

# meson_good NAME CC ROUTE PRE
meson_good() {
    local name=$1 route=$3 pre=$4 dir
    dir=$(meson_cell "$@") || { echo "$dir"; return 1; }
    ninja -C "$dir/build" -j"$JOBS" >"$dir.log" 2>&1 || { cat "$dir.log"; echo "ninja failed"; return 1; }
    "$dir/build/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; echo "calls failed"; return 1; }
    diff -u "$SRC/expected.txt" "$dir.out" || return 1
    if [ "$route" = sources ]; then
        local skips=("src/$skip_helper")
        [ "$pre" = no ] || skips+=("src/$skip_isnan")
        diff -u <(printf '%s\n' "${skips[@]}") <(grep ': skipped ' "$dir.log" | sed 's/^.*\(src\/\)/\1/') \
            || { echo "other skips named"; return 1; }
    fi
    ninja -C "$dir/build" -j"$JOBS" >"$dir.again.log" 2>&1 || { cat "$dir.again.log"; echo "the second ninja failed"; return 1; }
    said "$dir.again.log" "ninja: no work to do." || return 1
}

# meson_wrong NAME CC PRE
meson_wrong() {
    local name=$1 cc=$2 pre=$3 dir k
    dir=$(meson_cell "$name" "$cc" wrong "$pre") || { echo "$dir"; return 1; }
    for k in 1 2; do
        if ninja -C "$dir/build" -j"$JOBS" >"$dir.$k.log" 2>&1; then
            echo "ninja $k succeeded"
            return 1
        fi
        names_dclip "$dir.$k.log" "$cc" "$dir/build/mixed_f.c" || { cat "$dir.$k.log"; echo "ninja $k did not name dclip_ alone"; return 1; }
        [ ! -e "$dir/build/calls" ] || { echo "ninja $k linked calls"; return 1; }
    done
}

# cell LABEL FUNCTION ARGS...: runs one cell, its output shown only where
# it failed.
cell() {
    local label=$1
    shift
    if "$@" >"$WORK/$label.step" 2>&1; then
        echo "mixed routes: $label: ok"
    else
        sed 's/^/    /' "$WORK/$label.step"
        check "$label: FAILED"
    fi
}
for route in hand sources; do
    for cc in gcc clang-16; do
        cell "make.$route.$cc" make_good "$route.$cc" "$cc" "$route" no
        cell "meson.$route.$cc" meson_good "$route.$cc" "$cc" "$route" no
    done
    cell "make.$route.preprocessed" make_good "$route.preprocessed" gcc "$route" yes
    cell "meson.$route.preprocessed" meson_good "$route.preprocessed" gcc "$route" yes
done
cell make.wrong make_wrong wrong gcc no
cell make.wrong.preprocessed make_wrong wrong.preprocessed clang-16 yes
cell meson.wrong meson_wrong wrong gcc no
cell meson.wrong.preprocessed meson_wrong wrong.preprocessed clang-16 yes
checks_done
echo "test-mixed-routes: tests/mixed through docs/make.md's rules and docs/meson.md's extraction, gcc and clang-16; dclip's disagreement fails twice"
