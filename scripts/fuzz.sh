#!/bin/sh
# Fuzzing for as long as wanted: builds every libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for FUZZ_SECONDS (default 3600) on its seed corpus.
# The seed corpus in tests/fuzz/corpus/<target> is only read: new inputs go to the scratch folder
# FUZZ_DIR/corpus-new/<target> (kept, so the next run goes on from there), crashes, leaks and hangs to
# FUZZ_DIR/findings/<target>, the fuzzer's output to FUZZ_DIR/logs/<target>.log. FUZZ_DIR is build-fuzz
# unless set. FUZZ_TARGETS may name some targets only. Prints one summary line per target and answers 1
# when any target found something. FUZZ_TIMEOUT (default 5) is the seconds one input may take before it
# counts as a hang; raise it when the fuzzers share a busy machine, where a starved process can pass 5 s.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-3600}
timeout=${FUZZ_TIMEOUT:-5}
out=${FUZZ_DIR:-build-fuzz}
for value in "$seconds" "$timeout"; do
  case "$value" in
    '' | *[!0-9]*) echo "FUZZ_SECONDS and FUZZ_TIMEOUT must be whole numbers of seconds, not '$value'" >&2; exit 2 ;;
  esac
done

targets=${FUZZ_TARGETS:-}
if [ -z "$targets" ]; then
  for src in tests/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || targets="$targets $name"
  done
fi
build=""
for name in $targets; do
  [ -f "tests/fuzz/$name.cpp" ] || { echo "no fuzz target $name" >&2; exit 2; }
  build="$build fuzz_$name"
done

CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXMOOR_FUZZ=ON \
  -DVEXMOOR_SANITIZE=ON -DVEXMOOR_TESTS=OFF -DVEXMOOR_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$out" -j "$(nproc)" --target $build

summary=""
found=0
for name in $targets; do
  new="$out/corpus-new/$name"
  findings="$out/findings/$name"
  log="$out/logs/$name.log"
  mkdir -p "$new" "$findings" "$out/logs"
  seeds="tests/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  # Crashes, leaks, hangs and out-of-memory inputs are findings; an input that was merely slow once
  # (libFuzzer's slow-unit-*, often a starved process on a busy machine) is counted apart.
  before=$(ls -A "$findings" | grep -vc '^slow-unit-' || true)
  slowBefore=$(ls -A "$findings" | grep -c '^slow-unit-' || true)
  echo "fuzzing $name for $seconds s (log: $log)"
  start=$(date +%s)
  set +e
  # shellcheck disable=SC2086
  ALSOFT_DRIVERS=null "$out/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$new" $seeds >"$log" 2>&1
  rc=$?
  set -e
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  kept=$(ls -A "$new" | wc -l)
  findingsNow=$(ls -A "$findings" | grep -vc '^slow-unit-' || true)
  newFindings=$((findingsNow - before))
  slow=$(($(ls -A "$findings" | grep -c '^slow-unit-' || true) - slowBefore))
  line="$name: ${runs:-?} runs in $took s, coverage ${cov:-?} edges (${ft:-?} features), ${added:-0} new inputs ($kept kept in $new), $newFindings findings"
  [ $slow -gt 0 ] && line="$line, $slow slow inputs kept in $findings"
  if [ $rc -ne 0 ] || [ $newFindings -gt 0 ]; then
    found=1
    line="$line (exit $rc; see $log and $findings)"
  fi
  echo "$line"
  summary="$summary$line
"
done

echo
echo "fuzz summary ($seconds s per target):"
printf '%s' "$summary"
exit $found
