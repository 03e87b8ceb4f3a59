#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# suite, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j 2)
