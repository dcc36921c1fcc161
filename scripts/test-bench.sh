#!/usr/bin/env bash
# Keeps the benchmarks working: bench/run.sh and bench/protos.sh at tiny
# sizes, one run each. They check every run's status, standard error and
# output, and never look at a time, so this fails only when a benchmark
# itself or a tool's run on its generated inputs is broken.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make
bash "$ROOT/bench/run.sh" --smoke
bash "$ROOT/bench/protos.sh" --smoke
