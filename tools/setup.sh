#!/usr/bin/env bash
# Installs the Debian packages the build needs; safe to run again.
set -euo pipefail
packages=(g++ clang cmake ninja-build pkg-config libsqlite3-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libedit-dev sqlite3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
