#!/usr/bin/env bash
# make deb's packages, as a user gets them: built with Debian's tools from a clean copy of the tree,
# clean under lintian (no error, no warning), installed with apt, run from the installed files, and
# purged without leaving a file behind.
# usage: check_deb.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
fail() { echo "check_deb: $*" >&2; exit 1; }

if [[ $(id -u) -ne 0 ]]; then
  echo "check_deb: skipped: installing the packages with apt needs root"
  exit 77
fi
version=$("$src/scripts/version")
rm -rf "$work"
"$src/scripts/deb" "$work" >/dev/null
debs=("$work/tallix_${version}_"*.deb "$work/tallix-headless_${version}_"*.deb)
[[ ${#debs[@]} -eq 2 && -f ${debs[0]} && -f ${debs[1]} ]] || fail "expected two packages, found: ${debs[*]}"

# Everything lintian says at the warning level or above fails; informational tags are shown.
report=$(lintian --info --fail-on error,warning "${debs[@]}" 2>/dev/null) || fail "lintian: $report"
[[ -z "$report" ]] || echo "lintian (information only): $report"

# The runtime dependencies come from the shared-library tools, so the SDL library must be among them.
depends=$(dpkg-deb -f "${debs[0]}" Depends)
[[ "$depends" == *libsdl2* ]] || fail "tallix's Depends lacks SDL: $depends"

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -qq "$@" >"$work/apt.log" 2>&1 ||
    fail "apt-get $*: $(tail -20 "$work/apt.log")"
}
purge() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -qq purge tallix tallix-headless >/dev/null 2>&1 || true; }
trap purge EXIT
apt_get install "${debs[@]}"

files=$(dpkg -L tallix tallix-headless)
for f in /usr/bin/tallix /usr/bin/tallix-headless /usr/share/man/man1/tallix.1.gz \
         /usr/share/man/man1/tallix-headless.1.gz /usr/share/applications/io.github.tallix.Tallix.desktop \
         /usr/share/metainfo/io.github.tallix.Tallix.metainfo.xml /usr/share/icons/hicolor/48x48/apps/tallix.png \
         /usr/share/doc/tallix/copyright /usr/share/doc/tallix-headless/copyright; do
  grep -qx "$f" <<<"$files" || fail "$f is not in the packages"
  [[ -f "$f" ]] || fail "$f is listed but not installed"
done

out=$(/usr/bin/tallix --version) || fail "tallix --version failed"
[[ "$out" == "tallix $version"* ]] || fail "tallix --version says: $out"
# 3 ENTER 4 + through the installed driver.
state=$(printf 'press 117\npress 104\npress 124\npress 105\nstate\n' | /usr/bin/tallix-headless)
[[ "$state" == *'"DisplayText": "7.0000"'* ]] || fail "the installed tallix-headless computed: $state"

trap - EXIT
apt_get purge tallix tallix-headless
for p in tallix tallix-headless; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q installed; then fail "$p is still installed"; fi
done
left=()
while IFS= read -r f; do
  [[ -f "$f" || -L "$f" ]] && left+=("$f")
done <<<"$files"
[[ ${#left[@]} -eq 0 ]] || fail "left behind after purge: ${left[*]}"
echo "check_deb: tallix and tallix-headless $version built, lintian-clean, installed, run and purged"
