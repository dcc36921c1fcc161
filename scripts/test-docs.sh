#!/usr/bin/env bash
# The documentation, held to what it prints:
#
# 1. Every fenced block of README.md, HACKING.md and docs/*.md is marked,
#    and each block marked as a file of an example is that file
#    (scripts/docs_blocks.py check).
# 2. The README begins with the project's two commands and stays under 300
#    lines.
# 3. Each quick start of the README, run as printed in a scratch folder
#    with the tools of an installed package (the README's /usr/local is
#    that prefix), builds and ends with what the README says it prints,
#    written by hand below.
# 4. The quick start's Makefile fails on a prototype that disagrees with
#    its C function, naming it, and fails again on the next make.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make python3 meson ninja-build
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d "$ROOT/build/test-docs.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# ---- 1. The marked blocks.
python3 "$ROOT/scripts/docs_blocks.py" check "$ROOT" >"$WORK/blocks.log" 2>&1 \
    || { cat "$WORK/blocks.log"; check "the documentation's blocks are not the files they print"; }

# ---- 2. The README's first lines and length.
cat >"$WORK/readme.head" <<'TEXT'
# tarnvox and brastel

    bash scripts/example.sh    # build, then run both tools on the shipped examples
    bash scripts/test.sh       # build, then run every test

Both commands work on a fresh Debian machine: they install what is missing
(cmake, g++, GoogleTest, through apt-get) and build into `build/`.
TEXT
head -n 7 "$ROOT/README.md" | diff -u "$WORK/readme.head" - || check "README.md does not begin with the two commands"
lines=$(wc -l <"$ROOT/README.md")
[ "$lines" -lt 300 ] || check "README.md has $lines lines, 300 or more"

# ---- 3. The quick starts, as printed.
cat >"$WORK/expected" <<'TEXT'
scale: 3 4 8
total: 15
nwords: 5
cvowels:  3
TEXT
prefix=$WORK/usr-local
cmake --install "$ROOT/build" --prefix "$prefix" >/dev/null
mkdir -p "$WORK/runs"
names=$(python3 "$ROOT/scripts/docs_blocks.py" runs "$ROOT" "$WORK/runs")
[ "$names" = "cmake make meson" ] || check "the README's quick starts are: $names"
diff -u "$WORK/expected" "$WORK/runs/output" || check "the README's output of the quick starts is not what they print"
for name in $names; do
    dir=$WORK/run-$name
    mkdir -p "$dir"
    sed "s|/usr/local|$prefix|g" "$WORK/runs/$name.sh" >"$dir.sh"
    if ! (cd "$dir" && PATH=$prefix/bin:$PATH CMAKE_PREFIX_PATH=$prefix sh -e "$dir.sh") >"$dir.out" 2>"$dir.err"; then
        cat "$dir.out" "$dir.err"
        check "quick start $name: failed"
        continue
    fi
    tail -n 4 "$dir.out" | diff -u "$WORK/expected" - || check "quick start $name: printed other text"
done

# ---- 4. The quick start's Makefile on a prototype that disagrees with the
# C function (a REAL array for its text): the wrappers' compile fails
# naming cvowels, twice; nothing links.
dir=$WORK/run-make/quickstart-make
if [ -d "$dir" ]; then
    make -C "$dir" clean >/dev/null
    sed -i 's/F77_INTEGER cvowels(char \*text, int text_size);/F77_INTEGER cvowels(F77_REAL *text, int text_size);/' \
        "$dir/functions.proto"
    grep -q 'F77_REAL \*text' "$dir/functions.proto" || check "quick start make: the fault was not written"
    for k in 1 2; do
        if PATH=$prefix/bin:$PATH make -C "$dir" >"$WORK/fault.$k.out" 2>"$WORK/fault.$k.err"; then
            check "quick start make: a disagreeing prototype built (make $k)"
        elif ! grep -q "passing argument 1 of 'cvowels' from incompatible pointer type" "$WORK/fault.$k.err"; then
            cat "$WORK/fault.$k.err"
            check "quick start make: make $k did not name cvowels"
        elif [ -e "$dir/fortran_calls_c" ] || [ -e "$dir/functions_c.o" ]; then
            check "quick start make: make $k left functions_c.o or fortran_calls_c"
        fi
    done
fi

checks_done
echo "test-docs: $(cat "$WORK/blocks.log"); the README's quick starts (CMake, make, Meson) build and run as printed; a disagreeing prototype fails make twice"
