#!/usr/bin/env bash
# Keeps the benchmark working: bench/run.sh at tiny sizes, one run each. It
# checks every run's status, standard error and output, and never looks at
# a time, so this fails only when the benchmark itself or a tool's run on
# its generated inputs is broken.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make
BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build/bench} bash "$ROOT/bench/run.sh" --smoke
