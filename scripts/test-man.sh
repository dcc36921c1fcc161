#!/usr/bin/env bash
# Lints the manual pages: each must format under groff's man macros and
# pass mandoc's checks without a single message, and tarnvox.1 must give
# every option of tarnvox an item of its own.
source "$(dirname "$0")/lib.sh"

# groff-base carries groff and its man macros; mandoc brings the linter.
need_pkgs groff-base mandoc

pages=("$ROOT/man/tarnvox.1" "$ROOT/man/brastel.1" "$ROOT/man/tarnvox-detect.1" "$ROOT/man/tarnvox-protos.1")
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for page in "${pages[@]}"; do
    name=$(basename "$page")
    if [ ! -f "$page" ]; then
        fail "$name: missing"
        continue
    fi

    # -ww turns on every groff warning; -z formats without printing.
    if ! msgs=$(LC_ALL=C groff -man -ww -z "$page" 2>&1) || [ -n "$msgs" ]; then
        fail "$name: groff -man -ww -z:"
        printf '%s\n' "$msgs" >&2
    fi

    # mandoc writes its lint messages to standard output.
    if ! msgs=$(LC_ALL=C mandoc -T lint -W warning "$page" 2>&1) || [ -n "$msgs" ]; then
        fail "$name: mandoc -T lint -W warning:"
        printf '%s\n' "$msgs" >&2
    fi
done

# Every option letter of tarnvox must head a .TP item, written as a bold
# option (".B \-c", or ".BI \-h " with its file name).
tarnvox_page="$ROOT/man/tarnvox.1"
if [ -f "$tarnvox_page" ]; then
    items=$(awk '
        prev == ".TP" && /^\.BI? \\-[a-z]( |$)/ { print substr($2, 3, 1) }
        { prev = $0 }
    ' "$tarnvox_page")
    for letter in c f h i m o; do
        grep -qx "$letter" <<<"$items" || fail "tarnvox.1: no .TP item for -$letter"
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "manual pages: lint failed" >&2
    exit 1
fi
echo "manual pages: ${#pages[@]} checked, no lint messages"
