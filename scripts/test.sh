#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, runs the whole suite.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev
build "$ROOT/build"
cd "$ROOT/build"
ctest -j "$JOBS" --output-on-failure
