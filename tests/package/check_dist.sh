#!/usr/bin/env bash
# make dist's tarball, as a packager gets it: made from the committed tree, holding no build products and
# no git metadata, and built and tested in a folder outside any git checkout, with git out of reach.
# usage: check_dist.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
fail() { echo "check_dist: $*" >&2; exit 1; }

if ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "check_dist: skipped: $src is not a git checkout (a tarball is made from one)"
  exit 77
fi
version=$("$src/scripts/version")
rm -rf "$work"
mkdir -p "$work"
tarball=$("$src/scripts/dist" "$work")
[[ "$tarball" == "$work/tallix-$version.tar.gz" && -f "$tarball" ]] || fail "scripts/dist wrote $tarball"

listing=$(tar -tzf "$tarball")
[[ "$(git -C "$src" ls-tree -r --name-only HEAD | wc -l)" -eq "$(grep -vc '/$' <<<"$listing")" ]] ||
  fail "the tarball does not hold exactly the committed files"
if grep -E "^tallix-$version/(\.git/|build[^/]*/)" <<<"$listing" | head -1 | grep -q .; then
  fail "the tarball holds git metadata or build products"
fi

# Outside the checkout, so that nothing can find the repository above it; a git that fails and leaves a
# mark stands first on PATH, so that any use of git in the build shows.
outside=$(mktemp -d /tmp/tallix-dist.XXXXXX)
trap 'rm -rf "$outside"' EXIT
mkdir "$outside/bin"
printf '#!/bin/sh\necho "$*" >>%s/git-called\nexit 1\n' "$outside" >"$outside/bin/git"
chmod +x "$outside/bin/git"
tar -xzf "$tarball" -C "$outside"
tree="$outside/tallix-$version"
export PATH="$outside/bin:$PATH"
jobs=$(nproc)
cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIX_BUILD_TESTS=ON >"$work/configure.log" 2>&1 ||
  fail "configure failed: $(tail -20 "$work/configure.log")"
cmake --build "$tree/build" -j "$jobs" >"$work/build.log" 2>&1 || fail "build failed: $(tail -30 "$work/build.log")"
# The tarball's own tests, but those of the packages themselves (this one and the Debian packages') and
# the browsers' (the page is built, and the checkout's own run drives it in both browsers already): on a
# small machine they would only double the slowest part of make test.
(cd "$tree/build" && ctest -j "$jobs" --output-on-failure -LE 'package|web' >"$work/ctest.log" 2>&1) ||
  fail "its tests failed: $(grep -E 'Failed|\*\*\*' "$work/ctest.log" | head -20)"
[[ ! -e "$outside/git-called" ]] || fail "the build ran git: $(cat "$outside/git-called")"
grep -E "tests passed" "$work/ctest.log"
echo "check_dist: tallix-$version.tar.gz built and tested outside git"
