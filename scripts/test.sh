#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, runs the whole suite
# (ctest), then every scripts/test-*.sh. Each step writes its output to a
# log of its own under build/test-logs/; this command prints one line a
# step (the step's own last line, which says what it checked) and the log
# of every step that failed, so that what a passing step expected to fail
# is never shown. Exits 1 when a step failed. TARNVOX_SKIP_DEB=1 leaves
# out the package test (scripts/test-deb.sh).
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev gfortran
logs=$ROOT/build/test-logs
failed=()

# step NAME COMMAND...: runs COMMAND with its output in the log NAME.log.
step() {
    local name=$1
    shift
    local log=$logs/$name.log
    local start=$SECONDS
    if "$@" >"$log" 2>&1 </dev/null; then
        printf 'ok      %-22s %s (%ds)\n' "$name" "$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)" \
            "$((SECONDS - start))"
    else
        printf 'FAILED  %-22s (%ds), its log %s:\n' "$name" "$((SECONDS - start))" "$log"
        # ctest's lines of the tests that started and passed are left out.
        grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed |^ *Start +[0-9]+: ' "$log" | sed 's/^/    /'
        failed+=("$name")
    fi
}

# The suite: the build's output only when it fails; ctest's summary line.
suite() {
    build "$ROOT/build" || return 1
    (cd "$ROOT/build" && ctest -j "$JOBS" --output-on-failure) || return 1
}

mkdir -p "$logs"
rm -f "$logs"/*.log
step ctest suite
for extra in "$ROOT"/scripts/test-*.sh; do
    [ -e "$extra" ] || continue
    name=$(basename "$extra" .sh)
    if [ "$name" = test-deb ] && [ "${TARNVOX_SKIP_DEB:-}" = 1 ]; then
        printf 'skipped %-22s TARNVOX_SKIP_DEB=1\n' "$name"
        continue
    fi
    step "$name" bash "$extra"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: ${#failed[@]} failed: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: every step passed"
