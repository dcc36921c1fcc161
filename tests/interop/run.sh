#!/usr/bin/env bash
# Generates wrappers with tarnvox and puts them through gcc and gfortran.
#
#   run.sh CHECK TARNVOX WORKDIR
#
# CHECK is one of:
#   fdef        C calls the Fortran routines of fdef.proto (tarnvox -f):
#               generate, compile, link, run fdef_driver.c's checks.
#   cdef        Fortran calls the C functions of cdef.proto (tarnvox -c):
#               generate, compile, link, run cdef_driver.F's checks.
#   multi       as fdef, with one wrapper source per prototype (-f -m), all
#               compiled and linked into one program.
#   vms         every generated source compiles under vms, against the
#               stand-in <descrip.h> of stubs/.
#   unicos      every generated source compiles under unicos, against the
#               stand-in <fortran.h> of stubs/, with and without PROTOTYPES.
#   noplatform  with none of vms, unicos and ST_BY_EXTRA_LEN every
#               generated source fails to compile, first on the
#               generator's error line, and on that line in every wrapper.
#   syntax      the generated sources and headers are valid C17 on the
#               Linux branch; the headers also with PROTOTYPES alone and
#               with no symbol at all.
#
# WORKDIR is emptied and receives every generated and compiled file. Any
# wrong status, message or value ends the check with status 1.
#
# The compilers and flags come from the environment:
#   CC      the C compiler (gcc)
#   FC      the Fortran compiler (gfortran); flang-new links with
#           -flang-experimental-exec
#   OPT     the optimization of every compile (-O0)
#   ROUTINE_PROTOTYPES
#           how the -f wrappers learn the routines' prototypes:
#           "interfaces" (default): fdef_interfaces.h, and with gfortran
#           also the prototypes it prints of fdef_routines.f, forced into
#           their compile; "none": no prototypes, the wrappers compiled
#           with -O0 (enough for gcc only).
set -euo pipefail
export LC_ALL=C

check=$1
tv=$2
work=$3
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The C side is C17 at most: the generated code declares the Fortran
# routines with empty parentheses and, under unicos, defines old-style.
CC=${CC:-gcc}
FC=${FC:-gfortran}
OPT=${OPT:--O0}
ROUTINE_PROTOTYPES=${ROUTINE_PROTOTYPES:-interfaces}
CFLAGS=(-std=gnu17 -Wall "$OPT")
# gfortran and flang-new on Linux: trailing underscore, lengths as extra
# arguments.
LINUX=(-DAPPEND_FOR -DST_BY_EXTRA_LEN -DPROTOTYPES)
FFLAGS=("$OPT")
LDFLAGS=()
case $("$FC" --version 2>&1 | head -n 1) in
*"GNU Fortran"*) GNU_FORTRAN=1; FFLAGS+=(-Wall) ;;
*) GNU_FORTRAN=0 ;;
esac
case $(basename "$FC") in
flang-new*) LDFLAGS+=(-flang-experimental-exec) ;;
esac

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

run() {
    echo "+ $*"
    "$@" || fail "command failed (status $?): $*"
}

# gen MODE PROTO BASE [-m]: runs tarnvox MODE on PROTO, writing BASE.c
# (not with -m) and BASE.h; it must succeed without a word.
gen() {
    local mode=$1 proto=$2 base=$3
    shift 3
    local args=("$mode")
    if [ $# -gt 0 ]; then
        args+=("$@")
    else
        args+=(-o "$base.c")
    fi
    args+=(-i "$src/$proto" -h "$base.h")
    echo "+ tarnvox ${args[*]}"
    local status=0
    "$tv" "${args[@]}" >"$base.out" 2>"$base.err" || status=$?
    [ "$status" -eq 0 ] || fail "tarnvox ${args[*]}: status $status"
    [ ! -s "$base.err" ] || fail "tarnvox ${args[*]} wrote to standard error: $(cat "$base.err")"
    [ ! -s "$base.out" ] || fail "tarnvox ${args[*]} wrote to standard output"
}

# run_program PROG LINE: PROG must end with status 0 and print LINE.
run_program() {
    local prog=$1 line=$2 status=0
    echo "+ ./$prog"
    "./$prog" >"$prog.stdout" 2>"$prog.stderr" || status=$?
    cat "$prog.stdout" "$prog.stderr"
    [ "$status" -eq 0 ] || fail "$prog: status $status"
    grep -qxF "$line" "$prog.stdout" || fail "$prog did not print: $line"
}

# wrapflags VAR: sets the array VAR to the flags that compile the -f
# wrappers of fdef.proto: the routines' prototypes forced in, and a
# disagreement with them made an error; or -O0.
wrapflags() {
    local -n flags=$1
    flags=()
    if [ "$ROUTINE_PROTOTYPES" = none ]; then
        flags=(-O0)
        return
    fi
    if [ "$GNU_FORTRAN" = 1 ]; then
        # gfortran types a LOGICAL as int_least32_t: <stdint.h> first.
        { echo '#include <stdint.h>'
          "$FC" -fc-prototypes-external -fsyntax-only "$src/fdef_routines.f"
        } >fdef_routines.h || fail "$FC could not print the prototypes of fdef_routines.f"
        flags+=(-include fdef_routines.h)
    fi
    flags+=(-include "$src/fdef_interfaces.h"
            -Werror=incompatible-pointer-types -Werror=int-conversion)
    case $("$CC" --version 2>&1 | head -n 1) in
    *clang*) flags+=(-Wno-deprecated-non-prototype) ;;
    esac
}

# Every generated source of the compile-only checks: BASE MODE PROTO.
all_sources() {
    gen -f fdef.proto fdef
    gen -c cdef.proto cdef
    gen -f worked.proto f_worked
    gen -c worked.proto c_worked
    gen -f worked_strlen.proto f_strlen
    gen -c worked_strlen.proto c_strlen
}
SOURCES=(fdef cdef f_worked c_worked f_strlen c_strlen)
F_HEADERS=(fdef f_worked f_strlen)
C_HEADERS=(cdef c_worked c_strlen)

rm -rf "$work"
mkdir -p "$work"
cd "$work"

case $check in
fdef)
    gen -f fdef.proto fdef
    wrapflags WRAP
    run "$CC" "${CFLAGS[@]}" "${WRAP[@]}" "${LINUX[@]}" -I"$src" -I. -c fdef.c
    run "$CC" "${CFLAGS[@]}" "${LINUX[@]}" -I"$src" -I. -c "$src/fdef_driver.c"
    run "$FC" "${FFLAGS[@]}" -c "$src/fdef_routines.f"
    run "$FC" "${LDFLAGS[@]}" -o fdef fdef.o fdef_driver.o fdef_routines.o
    run_program fdef "C called every Fortran routine: all values as expected."
    ;;
multi)
    gen -f fdef.proto fdef -m
    [ ! -e fdef.c ] || fail "-m wrote fdef.c"
    # One file per prototype of the table, nothing else.
    names=(fscal farr fvals frevs frevt ftwo fbefor flenr flens fvoid fnone
           fint freal flogic fcint fcflt fptr freset fcount)
    expected=$(for n in "${names[@]}"; do echo "wr_$n.c"; done | sort)
    actual=$(ls wr_*.c | sort)
    [ "$expected" = "$actual" ] || fail "per-prototype files: got $(echo $actual)"
    wrapflags WRAP
    for n in "${names[@]}"; do
        run "$CC" "${CFLAGS[@]}" "${WRAP[@]}" "${LINUX[@]}" -I"$src" -c "wr_$n.c"
    done
    run "$CC" "${CFLAGS[@]}" "${LINUX[@]}" -I"$src" -I. -c "$src/fdef_driver.c"
    run "$FC" "${FFLAGS[@]}" -c "$src/fdef_routines.f"
    run "$FC" "${LDFLAGS[@]}" -o fdef wr_*.o fdef_driver.o fdef_routines.o
    run_program fdef "C called every Fortran routine: all values as expected."
    ;;
cdef)
    gen -c cdef.proto cdef
    run "$CC" "${CFLAGS[@]}" "${LINUX[@]}" -I"$src" -c cdef.c
    run "$CC" "${CFLAGS[@]}" "${LINUX[@]}" -I"$src" -c "$src/cdef_functions.c"
    # .F: preprocessed, so that it can include the generated header.
    run "$FC" "${FFLAGS[@]}" -I. -c "$src/cdef_driver.F"
    run "$FC" "${LDFLAGS[@]}" -o cdef cdef.o cdef_functions.o cdef_driver.o
    run_program cdef "Fortran called every C function: all values as expected."
    ;;
vms)
    all_sources
    for s in "${SOURCES[@]}"; do
        run gcc "${CFLAGS[@]}" -Dvms -DPROTOTYPES -I"$src/stubs" -I"$src" -c "$s.c"
    done
    ;;
unicos)
    all_sources
    for s in "${SOURCES[@]}"; do
        run gcc "${CFLAGS[@]}" -Dunicos -DPROTOTYPES -I"$src/stubs" -I"$src" -c "$s.c"
        run gcc "${CFLAGS[@]}" -Dunicos -I"$src/stubs" -I"$src" -c "$s.c"
    done
    ;;
noplatform)
    all_sources
    for s in "${SOURCES[@]}"; do
        case $s in
        c_* | cdef) line="    error tarnvox: No way to generate c definition wrappers;" ;;
        *) line="        error tarnvox: No way to generate wrappers;" ;;
        esac
        echo "+ gcc ${CFLAGS[*]} -DAPPEND_FOR -DPROTOTYPES -I$src -c $s.c (must fail)"
        status=0
        gcc "${CFLAGS[@]}" -DAPPEND_FOR -DPROTOTYPES -I"$src" -c "$s.c" 2>"$s.diag" || status=$?
        cat "$s.diag"
        [ "$status" -ne 0 ] || fail "$s.c compiled with no platform symbol"
        # The lines of the generator's error line: one in every wrapper.
        lines=$(grep -nxF "$line" "$s.c" | cut -d: -f1)
        wrappers=$(grep -c '^/\* end ' "$s.c")
        [ "$(echo "$lines" | grep -c .)" -eq "$wrappers" ] \
            || fail "$s.c: $wrappers wrappers but error lines at: $(echo $lines)"
        errors=$(sed -n "s/^$s\\.c:\\([0-9]*\\):[0-9]*: error: .*/\\1/p" "$s.diag")
        first=$(echo "$errors" | head -n 1)
        [ "$first" = "$(echo "$lines" | head -n 1)" ] \
            || fail "$s.c: first error on line '$first', not on the first error line"
        for l in $lines; do
            # (not through a pipe: grep -q may leave before echo's last
            # line, whose SIGPIPE pipefail would report as a miss)
            grep -qx "$l" <<<"$errors" || fail "$s.c: no error reported on line $l"
        done
    done
    ;;
syntax)
    all_sources
    for s in "${SOURCES[@]}"; do
        run gcc "${CFLAGS[@]}" -fsyntax-only "${LINUX[@]}" -I"$src" "$s.c"
    done
    for h in "${F_HEADERS[@]}"; do
        printf '#include "config.h"\n#include "%s.h"\n' "$h" >"use_$h.c"
        run gcc "${CFLAGS[@]}" -fsyntax-only "${LINUX[@]}" -I"$src" -I. "use_$h.c"
        run gcc "${CFLAGS[@]}" -fsyntax-only -DPROTOTYPES -I"$src" -I. "use_$h.c"
        run gcc "${CFLAGS[@]}" -fsyntax-only -I"$src" -I. "use_$h.c"
        # The header's declarations agree with the wrapper definitions
        # (on this branch the routine's name is not the macro's).
        printf '#include "config.h"\n#include "%s.h"\n#include "%s.c"\n' "$h" "$h" >"both_$h.c"
        run gcc "${CFLAGS[@]}" -fsyntax-only "${LINUX[@]}" -I"$src" -I. "both_$h.c"
    done
    for h in "${C_HEADERS[@]}"; do
        printf '#include "%s.h"\n' "$h" >"use_$h.c"
        run gcc "${CFLAGS[@]}" -fsyntax-only -DPROTOTYPES -I. "use_$h.c"
    done
    ;;
*)
    fail "unknown check: $check"
    ;;
esac
echo "ok: $check"
