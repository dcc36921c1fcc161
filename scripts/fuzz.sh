#!/usr/bin/env bash
# Fuzzes tarnvox, brastel and tarnvox-protos in-process with libFuzzer for a
# given time.
#
#   bash scripts/fuzz.sh SECONDS [WORKERS [FUZZERS]]
#
# Builds the fuzzers with clang into build/fuzz/, then runs them at once for
# SECONDS, with WORKERS processes in all (default: the cores, at most 8):
# half of them on tarnvox, a quarter each on brastel and tarnvox-protos (one
# at least each). FUZZERS, a list such as "protos" or "tarnvox brastel",
# runs only those, the workers shared evenly. The corpus grows in build/fuzz/corpus/
# (seeded from fuzz/corpus/, which is left as it is); findings land in
# build/fuzz/artifacts/ and make the command fail. Logs: build/fuzz/logs/.
source "$(dirname "$0")/lib.sh"

seconds=${1:?usage: fuzz.sh SECONDS [WORKERS [FUZZERS]]}
workers=${2:-$((JOBS < 8 ? JOBS : 8))}
targets=(${3:-tarnvox brastel protos})
[ "$workers" -ge "${#targets[@]}" ] || workers=${#targets[@]}
for t in "${targets[@]}"; do
    case $t in tarnvox | brastel | protos) ;; *) echo "fuzz.sh: no fuzzer $t" >&2; exit 2 ;; esac
done

need_pkgs cmake make
need_clang
# Each run writes its files in a temporary folder: in memory where possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
out=$FUZZ_BUILD
build_fuzzers

if [ "${#targets[@]}" -eq 3 ]; then
    n_brastel=$((workers / 4 > 0 ? workers / 4 : 1))
    n_protos=$n_brastel
    n_tarnvox=$((workers - n_brastel - n_protos))
else
    for t in "${targets[@]}"; do
        declare "n_$t=$((workers / ${#targets[@]}))"
    done
fi
mkdir -p "$out/artifacts"
pids=()
for t in "${targets[@]}"; do
    n_var=n_$t
    n=${!n_var}
    mkdir -p "$out/corpus/$t" "$out/logs/$t"
    rm -f "$out/logs/$t"/fuzz-*.log
    (cd "$out/logs/$t" &&
        "$out/fuzz_$t" -jobs="$n" -workers="$n" -max_total_time="$seconds" -timeout=10 \
            -close_fd_mask=2 -print_final_stats=1 -dict="$ROOT/fuzz/$t.dict" \
            -artifact_prefix="$out/artifacts/$t-" \
            "$out/corpus/$t" "$ROOT/fuzz/corpus/$t" >"$out/logs/$t/main.log" 2>&1) &
    pids+=($!)
    echo "fuzz_$t: $n worker(s) for ${seconds}s, logs in $out/logs/$t"
done
# A fuzzer that finds something exits with an error, and the finding is
# reported below; one that exits with an error and no finding, or that runs
# no input at all, did not fuzz.
codes=()
for p in "${pids[@]}"; do
    code=0
    wait "$p" || code=$?
    codes+=("$code")
done

status=0
i=0
for t in "${targets[@]}"; do
    code=${codes[$i]}
    i=$((i + 1))
    execs=0 rate=0 cov=0
    for log in "$out/logs/$t"/fuzz-*.log; do
        [ -e "$log" ] || continue
        e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
        c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
        execs=$((execs + ${e:-0}))
        rate=$((rate + ${r:-0}))
        [ "${c:-0}" -gt "$cov" ] && cov=$c
    done
    echo "fuzz_$t: $execs executions, $rate exec/s in all, $cov edges covered," \
        "$(ls "$out/corpus/$t" | wc -l) corpus units"
    if [ "$code" -ne 0 ] && ! compgen -G "$out/artifacts/$t-*" >/dev/null; then
        echo "fuzz_$t ended with status $code and no finding; the end of its log:"
        tail -n 20 "$out/logs/$t/main.log"
        status=1
    elif [ "$execs" -eq 0 ]; then
        echo "fuzz_$t ran no input; the end of its log:"
        tail -n 20 "$out/logs/$t/main.log"
        status=1
    fi
done
found=$(find "$out/artifacts" -type f | sort)
if [ -n "$found" ]; then
    echo "Findings:"
    echo "$found"
    status=1
fi
exit $status
