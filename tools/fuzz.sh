#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/, makes their seed corpora, and
# runs each target for a fixed time (ZORV_FUZZ_SEGUNDOS, 30 by default). Any
# crash, leak, sanitizer report, trap or time-out fails it; the input that
# caused it is kept as build-fuzz/fallos/TARGET-*. Targets may be named to run
# only those: tools/fuzz.sh exr_crudo_fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${ZORV_FUZZ_SEGUNDOS:-30}
build=${ZORV_FUZZ_BUILD:-build-fuzz}
tools/setup.sh clang libclang-rt-14-dev

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZORV_FUZZ=ON -DZORV_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
objetivos=("$@")
[ ${#objetivos[@]} -gt 0 ] || objetivos=(exr_crudo_fuzz exr_openexr_fuzz exr_diferencial_fuzz opciones_fuzz dialogo_fuzz escena_fuzz obj_fuzz)
cmake --build "$build" -j "$(nproc)" --target fuzz_semillas "${objetivos[@]}"

rm -rf "$build/semillas"
mkdir -p "$build/semillas/exr" "$build/semillas/opciones" "$build/semillas/dialogo" "$build/semillas/escena" "$build/semillas/obj" "$build/fallos"
"$build/fuzz_semillas" "$build/semillas"
# Debian's assimp-testmodels: models no one here wrote, good and malformed.
for m in /usr/share/assimp/models/OBJ/*.obj /usr/share/assimp/models/invalid/*.obj; do
  if [ -f "$m" ] && [ "$(stat -c %s "$m")" -le 65536 ]; then cp "$m" "$build/semillas/obj/"; fi
done

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for objetivo in "${objetivos[@]}"; do
  case $objetivo in
    exr_*) semillas=exr ;;
    *) semillas=${objetivo%_fuzz} ;;
  esac
  # The corpus grows across runs in the build folder; the seeds are made afresh.
  mkdir -p "$build/corpus/$objetivo"
  echo "fuzz: $objetivo for $segundos s"
  # 2 s per input at most; 64 KB holds a 4 x 3 checkpoint many times over.
  if ! "$build/$objetivo" -max_total_time="$segundos" -timeout=2 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$build/fallos/$objetivo-" \
       "$build/corpus/$objetivo" "$build/semillas/$semillas" >"$build/$objetivo.log" 2>&1; then
    tail -n 60 "$build/$objetivo.log" >&2
    echo "fuzz: $objetivo failed; its input is in $build/fallos/:" >&2
    ls "$build/fallos" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$objetivo.log" | tr '\n' ' '
  echo
done
echo "fuzz: every target ran $segundos s without a fault"
