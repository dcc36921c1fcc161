#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, runs the whole suite,
# then the sanitizer and fuzz-replay checks where they exist.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev gfortran
build "$ROOT/build"
(cd "$ROOT/build" && ctest -j "$JOBS" --output-on-failure)
for extra in "$ROOT"/scripts/test-*.sh; do
    [ -e "$extra" ] || continue
    echo "== $(basename "$extra")"
    bash "$extra"
done
