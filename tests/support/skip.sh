# shellcheck shell=bash
# Sourced by the test scripts. skip_or_fail REASON ends a test that cannot run for want of a
# tool: skipped (status 77, which ctest counts as a skip), except in CI (CI=true), which installs
# every tool it needs, so that there the want is a failure (status 1) rather than a test left
# out unnoticed. REASON says what is missing.
skip_or_fail() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $1, and CI needs it"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}
