#!/usr/bin/env bash
# Builds the Debian package swirl_VERSION_ARCH.deb: a build made for playing
# and installing (scripts/setup.sh --play), packaged by CPack with the same
# install rules as `cmake --install`, then checked by lintian (no error
# allowed) and listed. Installs what it needs with apt-get.
# Usage: scripts/package.sh [BUILD_DIR]      (default: build-package)
# Then: sudo apt-get install ./BUILD_DIR/swirl_VERSION_ARCH.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
SWIRL_PACKAGES="dpkg-dev file lintian" "$root/scripts/setup.sh" --play "$build"
rm -f "$build"/swirl_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/swirl_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# lintian warns when it runs as root, as CI does; only errors stop us.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
if ((status)); then
  echo "package: lintian found errors in $deb"
  exit 1
fi
echo "package: $deb"
