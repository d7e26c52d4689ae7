#!/usr/bin/env bash
# Builds everything and runs every test, in build/ unless an option says otherwise:
#   --release    a Release build (-O3), in build-release
#   --clang      built with clang++, in build-clang (and so on: build-clang-release)
#   --sanitize   a Debug build under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan
#   --werror     warnings are errors (CI); without it they are only shown
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DOMBRIVEL_WERROR=OFF)
for option in "$@"; do
  case "$option" in
    --release) flags+=(-DCMAKE_BUILD_TYPE=Release) release=1 ;;
    --clang) flags+=(-DCMAKE_CXX_COMPILER=clang++) clang=1 ;;
    --sanitize) flags+=(-DOMBRIVEL_SANITIZE=ON -DOMBRIVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) sanitize=1 ;;
    --werror) flags+=(-DOMBRIVEL_WERROR=ON) ;;
    *) echo "tools/test.sh: unknown option $option (known: --release, --clang, --sanitize, --werror)" >&2; exit 2 ;;
  esac
done
[ -n "${clang:-}" ] && dir+=-clang
[ -n "${release:-}" ] && dir+=-release
[ -n "${sanitize:-}" ] && dir+=-asan
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
