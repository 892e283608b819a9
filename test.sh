#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing_packages
build_tree build
jobs=$(nproc)
# Window tests need a display: without one, run the suite inside a virtual X server with
# Mesa's software OpenGL.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s '-screen 0 1920x1200x24' ctest --test-dir build --output-on-failure -j "$jobs" "$@"
fi
exec ctest --test-dir build --output-on-failure -j "$jobs" "$@"
