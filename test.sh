#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing_packages
build_tree build
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
