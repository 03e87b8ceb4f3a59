#!/usr/bin/env bash
# Everyday work: builds what changed in build/ and runs the unit and widget
# tests (no end-to-end, deploy, Windows or sanitizer tiers). Arguments go to
# ctest, e.g. scripts/quick.sh -R LogReader
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
ctest -j "$(nproc)" --output-on-failure --label-exclude "e2e|timed|deploy" "$@"
