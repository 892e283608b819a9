#!/usr/bin/env bash
# Installs what is missing, builds, and starts VELKOR Thermofluids with the given options.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing_packages
build_program build
exec build/bin/velkor-thermofluids "$@"
