#!/usr/bin/env bash
# Installs, builds and runs the whole test suite; with --sanitize, built into build-asan/ and run under
# AddressSanitizer and UBSan, where any report fails the test that made it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-asan"
  "$root/scripts/build.sh" --sanitize
  # Leaks are reported too; the suppressions name only other libraries' allocations kept for the process.
  # Libraries stay mapped to the end (tests/support/keep_modules.c, built without the sanitizers, as it
  # is loaded into the emulators too). Options already in the environment are kept.
  cc -shared -fPIC -O2 -o "$build/keep_modules.so" "$root/tests/support/keep_modules.c"
  export LD_PRELOAD="$build/keep_modules.so${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:verify_asan_link_order=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/support/sanitizer_leaks.supp:print_suppressions=0}"
else
  "$root/scripts/build.sh"
fi
cd "$build"
started=$SECONDS
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
echo "tests: $((SECONDS - started)) s"
exit $status
