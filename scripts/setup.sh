#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages the build, the program, the
# tests and the benchmark scripts need (only those missing), then configures and builds into build/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev libimgui-dev libstb-dev
  libglfw3-dev libgl-dev xvfb xauth libgl1-mesa-dri libglx-mesa0 libvulkan-dev mesa-vulkan-drivers
  libegl-dev libegl-mesa0 libgles-dev librsvg2-dev libpango1.0-dev
  libcairo2-dev libfontconfig-dev libpng-dev zlib1g-dev libicu-dev libpcre2-dev libgmp-dev libmpfr-dev ffmpeg
  espeak-ng sox libxml2-utils librsvg2-bin python3 python3-sympy fonts-dejavu-core
  fonts-dejavu-extra fonts-liberation2 fonts-noto-mono clang-14 libclang-rt-14-dev lld time xdotool)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Ninja: with some two hundred targets, make's own bookkeeping costs minutes of a build. A tree
# configured earlier with another generator is configured afresh.
configure_tree() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# One job more than there are cores: a job waiting on the disk or the linker leaves a core idle.
build_jobs=$(( $(nproc) + 1 ))

build_tree() {
  local dir=$1; shift
  configure_tree "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$build_jobs"
}

# Only the program, quietly: the build log is shown when the build fails.
build_program() {
  local dir=$1 log
  log=$(mktemp)
  echo "Building VELKOR Thermofluids in $dir (a first build takes a few minutes)..." >&2
  if ! { configure_tree "$dir" &&
         cmake --build "$dir" -j "$build_jobs" --target velkor-thermofluids; } >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"; return 1
  fi
  rm -f "$log"
}
