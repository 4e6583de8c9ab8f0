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
  rapidjson-dev libcurl4-openssl-dev libpugixml-dev libstb-dev libfreetype-dev libzip-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsqlite3-dev libssl-dev openssl ca-certificates
  # pictures from outside: decoders made for hostile input
  libpng-dev libjpeg62-turbo-dev
  # text: shaping, Thai word breaks, font lookup
  libharfbuzz-dev libthai-dev libfontconfig-dev
  # fuzzing: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # host bridge: a real JVM and jni.h (the release's default JDK)
  default-jdk-headless
  # resource generation: fonts, speech and MP3 encoding
  fonts-dejavu-core espeak-ng lame libmp3lame-dev android-libetc1-dev
  # fallback fonts for Thai glyphs in labels
  fonts-tlwg-loma-ttf fonts-tlwg-garuda-ttf fonts-tlwg-kinnari-ttf
  # loopback HTTP server for the service tests
  libcpp-httplib-dev
  # a real window without a display
  xvfb xauth
)

# One query for all packages: those not reported as installed are missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/install ok installed/ {print $1}')
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
