#!/bin/sh
# print_prototypes.sh MODULES SOURCE... -- COMPILER [FLAG...]: writes to
# standard output the C prototypes that GNU Fortran prints of each SOURCE
# (-fc-prototypes-external), the sources in any order and form: those
# that define a module (a line "module NAME") first, each once the modules
# it uses are there, writing their module files into the folder MODULES,
# where the printing of the others reads them; a preprocessed source (.F,
# .F90) with -cpp. Fails with the compiler's message where a source cannot
# be printed.
moddir=$1
shift
sources=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    sources="$sources
$1"
    shift
done
shift
mkdir -p "$moddir" || exit 1
set -f
IFS='
'
# run COMPILER [FLAG...]: prints the source $src.
run() {
    case $src in
    *.F | *.F90) set -- "$@" -cpp ;;
    esac
    "$@" "-J$moddir" -fc-prototypes-external -fsyntax-only "$src"
}
modules=
others=
for src in $sources; do
    if grep -qiE '^[[:space:]]*module[[:space:]]+[a-z][a-z0-9_]*[[:space:]]*(!.*)?$' "$src"; then
        modules="$modules
$src"
    else
        others="$others
$src"
    fi
done
# The modules in rounds, each round those whose modules are there, until
# a round prints none: then the first one left shows why.
while [ -n "$modules" ]; do
    left=
    for src in $modules; do
        if run "$@" >"$moddir/printed" 2>/dev/null; then
            cat "$moddir/printed" || exit 1
        else
            left="$left
$src"
        fi
    done
    if [ "$left" = "$modules" ]; then
        for src in $left; do
            run "$@" >/dev/null
            exit 1
        done
    fi
    modules=$left
done
for src in $others; do
    run "$@" || exit 1
done
