#!/usr/bin/env bash
# The short fixed-seed batch of scripts/fuzz-wrappers.sh: 24 random
# prototypes files become mixed programs built and run in every cell of the
# compiler matrix and under the sanitizers, and the regression cases of
# tests/fuzzwrap/cases/ are replayed: the documented failures must still
# fail the documented way, and the cells that take away the routines'
# prototypes or PROTOTYPES must be caught reading wrong lengths and values.
# The run's folder is removed when everything passed, else kept and named.
source "$(dirname "$0")/lib.sh"

WORK=$(mktemp -d)
status=0
FUZZ_WORK=$WORK FUZZ_ARGS="--cases $ROOT/tests/fuzzwrap/cases" \
    bash "$ROOT/scripts/fuzz-wrappers.sh" 24 1 || status=$?
if [ "$status" -eq 0 ]; then
    rm -rf "$WORK"
    echo "test-fuzz-wrappers: every program and every case as expected"
else
    echo "test-fuzz-wrappers: failures; kept $WORK" >&2
    exit 1
fi
