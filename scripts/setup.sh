#!/usr/bin/env bash
# Installs every system package the project builds, runs and tests with.
# Idempotent: safe to run on a fresh machine and again on a prepared one.
# Usage: scripts/setup.sh [SET]
#   (none)      what the native builds and their tests need
#   cross       also the ARM cross builds (presets arm64, armhf and their -host forms) and what runs their
#               tests under emulation
#   cross-host  only what the ARM host libraries need (presets arm64-host, armhf-host)
set -euo pipefail

set_name=${1:-}
case "$set_name" in
  "" | cross | cross-host) ;;
  *) echo "setup: unknown set '$set_name' (use cross or cross-host)" >&2; exit 2 ;;
esac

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

# The ARM cross builds: Debian's cross compilers, and the target's libraries from multiarch packages
# (<name>:<arch>) installed beside this machine's.
cross_architectures=(arm64 armhf)
cross_tools=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf file)
# What the host library links.
cross_host_libraries=(
  libcurl4-openssl-dev libssl-dev libpugixml-dev libstb-dev libfreetype-dev libharfbuzz-dev libthai-dev
  libzip-dev libsqlite3-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libegl-dev libgles-dev
)
# What the tests add: the test framework, the loopback HTTP server, fontconfig (the test build's font lookup),
# the software GL driver and a Java VM of the target's own (the same release as this machine's JDK), and
# qemu-user to run them.
cross_test_tools=(qemu-user)
cross_test_libraries=(
  libgtest-dev libgmock-dev libcpp-httplib-dev libfontconfig-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jre-headless
)
if [ -n "$set_name" ]; then
  packages+=("${cross_tools[@]}")
  cross_libraries=("${cross_host_libraries[@]}")
  if [ "$set_name" = cross ]; then
    packages+=("${cross_test_tools[@]}")
    cross_libraries+=("${cross_test_libraries[@]}")
  fi
  for arch in "${cross_architectures[@]}"; do
    for p in "${cross_libraries[@]}"; do packages+=("$p:$arch"); done
  done
fi

SUDO=""
as_root() {
  if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
    command -v sudo >/dev/null || { echo "setup: run as root (or install sudo) to $1" >&2; exit 1; }
    SUDO="sudo"
  fi
}

# The target architectures must be known to dpkg before their packages can be asked for.
if [ -n "$set_name" ]; then
  known=" $(dpkg --print-foreign-architectures | tr '\n' ' ') "
  for arch in "${cross_architectures[@]}"; do
    if [[ "$known" != *" $arch "* ]]; then
      as_root "add the $arch architecture"
      $SUDO dpkg --add-architecture "$arch"
    fi
  done
fi

# One query for all packages: those not reported as installed are missing. A multiarch package of another
# architecture is named <name>:<arch> by dpkg, one of this machine's by its name alone (or <name>:<native>).
native=$(dpkg --print-architecture)
installed=$(dpkg-query -W -f='${binary:Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/install ok installed/ {print $1}' | sed "s/:$native\$//" || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  as_root "install: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
