#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, apt-get, id and sudo on a PATH of their own, so no
# package is touched and nothing leaves the machine. Each case says which packages dpkg knows, which apt step
# fails and who runs the script, then checks what apt was asked to do and what the user was told.
# Usage: setup-test.sh PATH/TO/setup.sh
set -uo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bin=$work/bin
mkdir -p "$bin"
# The real tools the script needs, and nothing else: no sudo unless a case puts one there.
for tool in bash env grep mktemp rm tail cat cut tr; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
# dpkg-query -W -f=FORMAT NAME answers from $STATE/dpkg ("name status" lines, "* status" for every other
# name); status "-", or no line at all, is a name dpkg never saw.
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
name=${!#}
status=$(grep -m1 "^$name " "$STATE/dpkg" | cut -d' ' -f2)
[ -n "$status" ] || status=$(grep -m1 '^\* ' "$STATE/dpkg" | cut -d' ' -f2)
[ -n "$status" ] && [ "$status" != - ] || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
echo "$status"
STUB
# apt-get records its arguments in $STATE/apt and fails the steps named in $STATE/fail the way apt does.
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] || echo "apt asked questions" >>"$STATE/apt"
step=
for a; do
  case "$a" in
    APT::Status-Fd=3) echo "pmstatus:dpkg-exec:50.0:Running dpkg" >&3 ;;
    update|install) step=$a ;;
  esac
done
echo "$*" >>"$STATE/apt"
echo "Reading package lists..."
if grep -qx "$step" "$STATE/fail"; then
  echo "E: Unable to locate package zz-gone-$step"
  exit 100
fi
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
cat "$STATE/uid"
STUB
# dpkg knows amd64 and the foreign architectures in $STATE/arches; adding one is recorded with apt's calls.
cat >"$bin/dpkg" <<'STUB'
#!/bin/bash
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$STATE/arches" ;;
  --add-architecture) echo "add-architecture $2" >>"$STATE/apt"; echo "$2" >>"$STATE/arches" ;;
  *) exit 2 ;;
esac
STUB
cat >"$work/sudo" <<'STUB'
#!/bin/bash
echo "sudo:" >>"$STATE/apt"
exec "$@"
STUB
chmod +x "$bin"/* "$work/sudo"

failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

# run_case NAME DPKG_LINES FAILING_STEPS UID SUDO(yes|no) TTY(yes|no) [SET]
run_case() {
  case=$1
  export STATE=$work/$case
  mkdir -p "$STATE"
  printf '%s\n' "$2" | tr ';' '\n' >"$STATE/dpkg"
  printf '%s\n' "$3" | tr ' ' '\n' >"$STATE/fail"
  echo "$4" >"$STATE/uid"
  : >"$STATE/arches"
  : >"$STATE/apt"
  rm -f "$bin/sudo"
  [ "$5" = yes ] && cp "$work/sudo" "$bin/sudo"
  if [ "$6" = yes ]; then
    # On a terminal the script shows apt's progress on one line; failures must still come through.
    script -qec "PATH=$bin TMPDIR=$work bash $setup ${7:-}" /dev/null >"$STATE/out" 2>&1
  else
    PATH=$bin TMPDIR=$work bash "$setup" ${7:-} >"$STATE/out" 2>&1
  fi
  rc=$?
  out=$(cat "$STATE/out")
  apt=$(cat "$STATE/apt")
}
expect_rc() { [ "$rc" -eq "$1" ] || fail "exit status $rc, expected $1; output: $out"; }
expect_out() { grep -qF -- "$1" <<<"$out" || fail "output lacks '$1': $out"; }
expect_apt() { [ "$apt" = "$1" ] || fail "apt calls were [$apt], expected [$1]"; }

# A prepared machine: nothing to install, apt never runs.
run_case prepared '* installed' '' 0 no no
expect_rc 0; expect_apt ''; expect_out 'setup: all'

# A package never installed and one removed with its configuration left are both installed, and only they.
run_case two-missing '* installed;tzdata -;xauth config-files' '' 0 no no
expect_rc 0
expect_out 'setup: installing 2 packages: xauth tzdata'
expect_apt $'-q update\n-q -y --no-install-recommends install xauth tzdata'

# A fresh machine: dpkg knows nothing (the case that used to end the script silently).
run_case fresh '' '' 0 no no
expect_rc 0
expect_out 'setup: installing'
grep -q ' install .*\bcmake\b.*\btzdata\b' <<<"$apt" || fail "fresh install missed cmake or tzdata: $apt"

# A failing apt step is reported with apt's own words, and nothing after it runs.
run_case install-fails '' 'install' 0 no no
expect_rc 1; expect_out 'apt-get install failed'; expect_out 'E: Unable to locate package zz-gone-install'
run_case update-fails '' 'update' 0 no no
expect_rc 1; expect_out 'apt-get update failed'; expect_out 'zz-gone-update'; expect_apt '-q update'
run_case install-fails-on-terminal '' 'install' 0 no yes
expect_rc 1; expect_out 'apt-get install failed'; expect_out 'zz-gone-install'

# Not root: without sudo the user is told what to do and apt never runs; with sudo, apt runs through it.
run_case user-without-sudo '' '' 1000 no no
expect_rc 1; expect_out 'needs root'; expect_apt ''
run_case user-with-sudo '* installed;tzdata -' '' 1000 yes no
expect_rc 0; expect_apt $'sudo:\n-q update\nsudo:\n-q -y --no-install-recommends install tzdata'

# The cross sets: dpkg learns the two ARM architectures first, then their packages (name:arch) are installed
# like any other; the host libraries' set leaves the emulator and the tests' libraries out.
run_case cross '* installed;libzip-dev:arm64 -;qemu-user -;libgtest-dev:armhf config-files' '' 0 no no cross
expect_rc 0
expect_out 'setup: installing 3 packages: qemu-user libzip-dev:arm64 libgtest-dev:armhf'
expect_apt $'add-architecture arm64\nadd-architecture armhf\n-q update\n-q -y --no-install-recommends install qemu-user libzip-dev:arm64 libgtest-dev:armhf'
run_case cross-host '* installed;libzip-dev:arm64 -;qemu-user -;libgtest-dev:armhf -' '' 0 no no cross-host
expect_rc 0
expect_out 'setup: installing 1 packages: libzip-dev:arm64'
run_case cross-as-user '* installed' '' 1000 no no cross
expect_rc 1; expect_out 'adding the arm64 architecture needs root'; expect_apt ''

# A set the script does not know is refused before anything is asked.
run_case unknown-set '' '' 0 no no no-such-set
expect_rc 2; expect_out "unknown set 'no-such-set'"; expect_apt ''

[ "$failures" -eq 0 ] && echo "setup-test: all cases passed"
[ "$failures" -eq 0 ]
