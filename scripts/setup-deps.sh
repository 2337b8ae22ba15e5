#!/bin/sh
# Installs what the build needs on Debian 12, if it is missing: as root directly, through
# sudo otherwise, and with a clear message naming the packages when neither works.
# --web: the browser build's compiler; --web-test: the browser and the npm test tools too.
set -e
PKGS="cmake g++ make libsdl2-dev libstb-dev fonts-dejavu-core libgtest-dev libbenchmark-dev"
case "$1" in
  --test) PKGS="$PKGS xvfb xdotool clang libclang-rt-14-dev" ;;
  --web | --web-test)
    PKGS="cmake make emscripten libstb-dev fonts-dejavu-core"
    [ "$1" = "--web-test" ] && PKGS="$PKGS chromium"
    # A node (and npm) installed some other way comes first; Debian's would clash with it.
    command -v node >/dev/null 2>&1 || PKGS="$PKGS nodejs"
    if [ "$1" = "--web-test" ] && ! command -v npm >/dev/null 2>&1; then PKGS="$PKGS npm"; fi
    ;;
esac
# The Debian package: dpkg-shlibdeps finds its dependencies; the package test checks it
# with lintian and validates its metadata.
if [ "$1" = "--test" ] || [ "$1" = "--package" ]; then
  PKGS="$PKGS dpkg-dev lintian appstream desktop-file-utils"
fi
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# The test tools from npm, exactly as the lockfile pins them (again only when it changed).
npm_tools() {
  [ "$1" = "--web-test" ] || return 0
  cd "$(dirname "$0")/.."
  cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null && return 0
  echo "Installing the browser test tools (npm ci)"
  if ! npm ci --no-audit --no-fund >/tmp/cubimora-npm.log 2>&1; then
    cat /tmp/cubimora-npm.log >&2
    echo "error: npm ci could not install the browser test tools" >&2
    exit 1
  fi
  cp package-lock.json node_modules/.installed-lock
}
if [ -z "$missing" ]; then
  npm_tools "$1"
  exit 0
fi
echo "Installing:$missing"
if [ "$(id -u)" = "0" ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "error: these Debian packages are needed:$missing" >&2
  echo "install them as root: apt-get install$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null 2>&1 || true
# shellcheck disable=SC2086
if ! $SUDO apt-get install -y -qq --no-install-recommends $missing >/tmp/cubimora-apt.log 2>&1; then
  cat /tmp/cubimora-apt.log >&2
  echo "error: apt-get could not install:$missing" >&2
  exit 1
fi
npm_tools "$1"
