#!/bin/sh
# Installs what the build needs on Debian 12, if it is missing: as root directly, through
# sudo otherwise, and with a clear message naming the packages when neither works.
set -e
PKGS="cmake g++ make libsdl2-dev libsdl2-mixer-dev libstb-dev fonts-dejavu-core libgtest-dev libbenchmark-dev"
if [ "$1" = "--test" ]; then
  PKGS="$PKGS xvfb xdotool clang libclang-rt-14-dev"
fi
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
[ -z "$missing" ] && exit 0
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
