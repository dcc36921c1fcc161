#!/usr/bin/env bash
# Replays many inputs through two tarnvox binaries and compares everything
# they do, byte for byte: exit status, standard output, standard error and
# every file each run writes. For changes that must not change one byte of
# what tarnvox writes (speed work); neither the tests nor CI run it.
#
#     bash bench/replay.sh OLD_TARNVOX NEW_TARNVOX [JOBS]
#
# Inputs: every section of every case file under tests/cases, every .proto
# file of the tree, the tarnvox fuzz corpus, both generated mixes of
# bench/gen_protos (small counts in every mode, 100,000 prototypes with -o
# and -h), and edge inputs made here: identifiers, comments and "/*" across
# the scanner's 64 KiB block edge, very long names, 1000+ arguments. Modes:
# -f and -c with -i, -o and -h; on standard input to standard output without
# -h; -m in a fresh folder with -h; the YYDEBUG=1 trace, with and without -i.
# Prints one line per difference and a count of the runs; status 1 if any
# run differs.
source "$(dirname "$0")/../scripts/lib.sh"

if [ $# -lt 2 ]; then
    echo "usage: bench/replay.sh OLD_TARNVOX NEW_TARNVOX [JOBS]" >&2
    exit 2
fi
OLD=$(readlink -f "$1")
NEW=$(readlink -f "$2")
jobs=${3:-$JOBS}
work=$(mktemp -d "${TMPDIR:-/tmp}/replay.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/big"
unset YYDEBUG
export LC_ALL=C

# ---------------------------------------------------------------- inputs
n=0
add() { # add FILE: one more input, copied
    n=$((n + 1))
    cp "$1" "$work/in/$n"
}
for f in $(find "$ROOT/tests/cases" -type f -name '*.case' | sort); do
    add "$f"
    # every section body on its own: stdin, input files and expected texts
    awk -v dir="$work/in" -v base="$(basename "$f" .case)" '
        /^=== / { k++; out = dir "/" base "." k; next }
        k { print > out }' "$f"
done
for f in $(find "$ROOT" -name '*.proto' -not -path '*/build*' | sort) "$ROOT"/fuzz/corpus/tarnvox/*; do
    [ -f "$f" ] && add "$f"
done

g++ -std=c++17 -O2 -o "$work/gen" "$ROOT/bench/gen_protos.cc"
"$work/gen" 3000 7 >"$work/in/varied3000"
"$work/gen" 3000 7 small >"$work/in/small3000"
"$work/gen" 100000 1 >"$work/big/varied"
"$work/gen" 100000 1 small >"$work/big/small"

# Edge inputs.
proto='F77_INTEGER solve(F77_REAL *x, int n, char *title, int title_size);'
for pad in 65520 65525 65529 65530 65531 65532 65533 65534 65535 65536 65537 65540; do
    { head -c "$pad" /dev/zero | tr '\0' ' '; echo "$proto"; } >"$work/in/edge_id_$pad"
    { head -c "$pad" /dev/zero | tr '\0' ' '; echo "/* a comment * across / the edge */ $proto"; } >"$work/in/edge_cm_$pad"
    { head -c "$pad" /dev/zero | tr '\0' '\n'; echo "int f(char *s); /"; } >"$work/in/edge_slash_$pad"
done
for len in 99 100 101 240 250 251 300 5000 70000; do
    name=$(head -c "$len" /dev/zero | tr '\0' 'q')
    echo "int $name(char *s, int s_size, F77_REAL *r);" >"$work/in/longname_$len"
    echo "void f$len(char *$name, int ${name}_size, char *b);" >"$work/in/longarg_$len"
done
for count in 1000 1023 1024 1025 1500; do
    awk -v n="$count" 'BEGIN {
        printf "F77_REAL many%d(", n
        for (i = 0; i < n; i++) {
            if (i) printf ", "
            if (i % 3 == 0) printf "char *c%d", i
            else if (i % 3 == 1) printf "int c%d_size", i - 1
            else printf "F77_DOUBLE *d%d", i
        }
        print ");"
    }' >"$work/in/many_$count"
done
# repeated names and size variables in long lists: every pair reported, the
# first size variable of a name linked, the later of two same-named char
# arguments keeping the link
awk 'BEGIN {
    printf "int dups("
    for (i = 0; i < 300; i++) printf "%schar *s%d, int s%d_size, F77_REAL *r%d", (i ? ", " : ""), i % 7, i % 5, i % 11
    print ");"
    print "void twice(char *a, int a_size, char *a, int a_size, F77_INTEGER *a_size);"
    print "void late(int b_size, char *b, char *c, int c_size, int c_size);"
}' >"$work/in/repeats"
# output that crosses the 128 KiB block at many places: one long list
awk 'BEGIN { for (k = 0; k < 40; k++) { printf "int g%d(", k; for (i = 0; i < 300 + k; i++) printf "%sint a%d", (i ? ", " : ""), i; print ");" } }' >"$work/in/blockedge"
printf 'int f(void);' >"$work/in/no_newline"
printf '' >"$work/in/empty"

# ---------------------------------------------------------------- runs
# One input in every mode, through both binaries, in fresh folders.
cat >"$work/one.sh" <<'EOF'
#!/usr/bin/env bash
in=$1 mode_set=$2 work=$3 OLD=$4 NEW=$5
runs=0 bad=0
go() { # go NAME COMMAND...: the command in a fresh folder, under both binaries
    local name=$1 b
    shift
    for b in old new; do
        local d="$work/run/$$/$b"
        rm -rf "$d"
        mkdir -p "$d/o"
        local bin=$OLD
        [ $b = new ] && bin=$NEW
        (cd "$d/o" && "${@//TARNVOX/$bin}" >"$d/stdout" 2>"$d/stderr" </dev/null; echo $? >"$d/status")
    done
    runs=$((runs + 1))
    if ! diff -r "$work/run/$$/old" "$work/run/$$/new" >/dev/null; then
        echo "DIFFERS: $name on $in"
        bad=$((bad + 1))
    fi
}
sh_in() { sh -c "\"\$@\" < \"$in\"" sh "$@"; }
for m in -f -c; do
    go "$m -i -o -h" TARNVOX $m -i "$in" -o out.c -h out.h
    if [ "$mode_set" = all ]; then
        go "$m stdin" sh_in TARNVOX $m
        go "$m -m -h" TARNVOX $m -m -i "$in" -h hdr.h
        go "$m -m stdin" sh_in TARNVOX $m -m
        go "$m YYDEBUG stdin" sh_in env YYDEBUG=1 TARNVOX $m
        go "$m YYDEBUG -i -h" env YYDEBUG=1 TARNVOX $m -i "$in" -h h.h
    fi
done
rm -rf "$work/run/$$"
echo "RUNS $runs $bad"
EOF
{
    for f in "$work"/in/*; do echo "$f all"; done
    for f in "$work"/big/*; do echo "$f big"; done
} | xargs -P "$jobs" -L 1 bash -c 'bash "$0/one.sh" "$1" "$2" "$0" "'"$OLD"'" "'"$NEW"'"' "$work" >"$work/log"

grep '^DIFFERS' "$work/log" || true
awk '/^RUNS/ { i++; r += $2; b += $3 } END { printf "replay: %d inputs, %d runs, %d differ\n", i, r, b; exit b > 0 }' \
    "$work/log"
