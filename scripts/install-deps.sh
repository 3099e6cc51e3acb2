#!/usr/bin/env bash
# Installs the Debian 12 packages Texelscope needs to build, test and run, and nothing when they
# are all there already (apt-get runs only for what is missing).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins libqt6svg6 qt6-svg-dev
  libgl1-mesa-dri libgl-dev libegl-dev libegl-mesa0
  libstb-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev    # the band decoders and the PNG writer
  libgtest-dev libgmock-dev libbenchmark-dev
  hyperfine libvips-tools             # bench/compare-peers.sh: the peer comparison
  parallel                            # a test of --report spread over processes
  imagemagick                         # an oracle: the kernels against its filters of the same definition
  python3-pil                         # an oracle: --rank and --identify name the kernels of Pillow's resize
  clang-14 clang libclang-rt-14-dev    # the decoder fuzzer: clang with libFuzzer
  clang-format-14                     # scripts/check-format.sh: the version the code is formatted with
  xvfb xauth desktop-file-utils
  fonts-liberation2 fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
