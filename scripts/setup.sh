#!/usr/bin/env bash
# Installs the system packages the project builds, runs and tests with, from Debian's archive.
# Idempotent: safe to run on a fresh machine and again on a prepared one.
# Usage: scripts/setup.sh [SET]
#   (none)      what the native builds and their tests need, and what the game needs at run time
#   cross       also the ARM cross builds (presets arm64, armhf and their -host forms) and what runs their
#               tests under emulation
#   cross-host  only what the ARM host libraries need (presets arm64-host, armhf-host)
# Prints one line naming the packages it installs (or that all are present); when apt fails, says which step
# failed and shows apt's output. Exits non-zero on any failure.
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
  # run time: the clock's named time zones; awk for the scripts
  tzdata mawk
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

# Root, or sudo when there is one; otherwise the user is told what needs it.
sudo=()
as_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo[@]} -eq 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: $1 needs root; run scripts/setup.sh as root or install sudo" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
}

# The target architectures must be known to dpkg before their packages can be asked for.
if [ -n "$set_name" ]; then
  known=" $(dpkg --print-foreign-architectures | tr '\n' ' ') "
  for arch in "${cross_architectures[@]}"; do
    if [[ "$known" != *" $arch "* ]]; then
      as_root "adding the $arch architecture"
      "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
  done
fi

# A package counts as present only when dpkg has it fully installed (not just its configuration left behind).
# One query per package: dpkg-query fails for a name it has never seen, and an architecture-qualified name
# (name:arch) is answered for that architecture alone.
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null || true)
  grep -qx installed <<<"$status" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
as_root "installing packages"

log=$(mktemp "${TMPDIR:-/tmp}/zx-setup.XXXXXX")
trap 'rm -f "$log"' EXIT

# Runs one apt step with its output in the log; on a terminal one line shows how far it is. On failure, says
# which step failed and shows what apt said.
apt_step() {
  local what=$1 rc=0
  shift
  if [ -t 1 ]; then
    # apt writes its progress as "dlstatus:..." and "pmstatus:PACKAGE:PERCENT:..." lines on the status fd.
    { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o APT::Status-Fd=3 "$@" 3>&1 >>"$log" 2>&1 ||
        echo "exit:$?"; } |
      while IFS=: read -r kind field percent _; do
        case "$kind" in
          dlstatus) printf '\rsetup: %s: downloading %3.0f%%' "$what" "$percent" 2>/dev/null ;;
          pmstatus) printf '\rsetup: %s: installing  %3.0f%%' "$what" "$percent" 2>/dev/null ;;
          exit) exit "$field" ;;
        esac
      done || rc=$?
    printf '\r\033[K'
  else
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1 || rc=$?
  fi
  if [ "$rc" -ne 0 ]; then
    echo "setup: apt-get $what failed (exit $rc); apt said:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

start=$SECONDS
apt_step update -q update
apt_step install -q -y --no-install-recommends install "${missing[@]}"
echo "setup: installed ${#missing[@]} packages in $((SECONDS - start)) s"
