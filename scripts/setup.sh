#!/usr/bin/env bash
# Installs every system package the project builds, runs and tests with.
# Idempotent: safe to run on a fresh machine and again on a prepared one.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # engine dependencies
  rapidjson-dev libcurl4-openssl-dev libpugixml-dev libstb-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsqlite3-dev libssl-dev openssl ca-certificates
  # host bridge: a real JVM and jni.h
  openjdk-17-jdk-headless
  # resource generation: fonts, speech and MP3 encoding
  fonts-dejavu-core espeak-ng lame libmp3lame-dev
  # fallback font for Thai glyphs in labels
  fonts-tlwg-loma-ttf
  # loopback HTTP server for the service tests
  libcpp-httplib-dev
  # a real window without a display
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
