#!/usr/bin/env bash
# Installs what is missing from Debian's archive, builds, and then starts the desktop program
# (`start`) or runs every test (`test`).
#   scripts/quorvane.sh start   install, build, start Quorvane
#   scripts/quorvane.sh test    install, build (warnings are errors), run all tests
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVANE_BUILD_DIR:-$root/build}"
fuzz_build="${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(
    build-essential cmake ninja-build g++ clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
    qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    fonts-ipafont-gothic fonts-liberation xvfb xauth
)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

case "${1:-}" in
start)
    install_packages
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --target quorvane -j "$jobs"
    exec "$build/app/quorvane"
    ;;
test)
    install_packages
    # The fuzzer needs clang's libFuzzer and sanitizers; it is built apart and run by ctest.
    cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_BUILD_FUZZ=ON -DQUORVANE_BUILD_APP=OFF \
        -DQUORVANE_BUILD_CLI=OFF -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCH=OFF \
        -DQUORVANE_WERROR=ON
    cmake --build "$fuzz_build" -j "$jobs"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=ON \
        -DQUORVANE_FUZZER="$fuzz_build/fuzz/quorvane_fuzz_numbers"
    cmake --build "$build" -j "$jobs"
    cd "$build"
    ctest --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
