#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need and that are missing.
# Usage: tools/packages.sh [run|test|bench]  (run: the build and the programs; test: also the
# test and fuzz tool chain; bench: also the peer tools the benchmarks compare against)
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libcups2-dev
    qt6-tools-dev qt6-documentation-tools libqt6help6 libqt6sql6-sqlite
    libjpeg62-turbo-dev libtiff-dev libpng-dev
    fonts-liberation2 fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev lld-14
    locales xvfb imagemagick poppler-utils
    cups-daemon cups-client
)
bench_packages=(libvips-tools imagemagick hyperfine)

wanted=("${build_packages[@]}")
case "${1:-run}" in
    run) ;;
    test) wanted+=("${test_packages[@]}") ;;
    bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
    *) echo "usage: $0 [run|test|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
