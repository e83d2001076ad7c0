#!/usr/bin/env bash
# Installs what is missing from Debian's archive, builds, and then starts the desktop program
# (`start`) or runs every test (`test`).
#   scripts/quorvane.sh start [FILE...]   install, build the window and the two tools, start
#                                         Quorvane (with the result files named)
#   scripts/quorvane.sh test              install; build the sanitizer tree (with the fuzzer)
#                                         and the main tree (warnings are errors); run the core
#                                         and tools' tests under AddressSanitizer and UBSan,
#                                         then every test of the main tree
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
build="${QUORVANE_BUILD_DIR:-$root/build}"
sanitize_build="${QUORVANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(
    build-essential cmake ninja-build g++ clang libclang-rt-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
    qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    fonts-ipafont-gothic fonts-liberation xvfb xauth
    libtomlplusplus-dev libceres-dev libboost-math-dev nlohmann-json3-dev
    parallel jq help2man openbox desktop-file-utils shared-mime-info imagemagick ccache
    pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
    lintian poppler-utils appstream zsh man-db
    slurmctld slurmd slurm-client munge
)

# Runs a phase and notes how long it took; the notes are printed before the last test run.
timings=()
phase() {
    local name="$1" started=$SECONDS
    shift
    echo "== $name"
    "$@"
    timings+=("$(printf '%-38s %5d s' "$name" $((SECONDS - started)))")
}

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

# ccache, when installed, keeps compiled objects between builds and between clones: paths are
# taken relative to the checkout, so that another clone of the same sources hits the same
# entries.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The core, the tools and their tests, and the fuzzer, built with clang under AddressSanitizer
# and UBSan (and libFuzzer's coverage, which the fuzzer needs); the windows and benchmarks are
# left out. -O1 with line tables halves the compile time of -O2 -g and still gives stacks with
# file and line. Paths in the debug information are taken relative to the checkout, so that
# ccache, which otherwise keys objects with debug information by their folder, serves another
# clone too. The fuzzer built here is run by the main tree's ctest.
build_sanitizer_tree() {
    cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -fdebug-prefix-map=$root=." -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_FUZZ=ON \
        -DQUORVANE_BUILD_APP=OFF -DQUORVANE_BUILD_BENCH=OFF -DQUORVANE_WERROR=ON
    cmake --build "$sanitize_build" -j "$jobs"
}

test_sanitizer_tree() {
    (
        cd "$sanitize_build"
        export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1
        export UBSAN_OPTIONS=print_stacktrace=1
        ctest --output-on-failure -j "$jobs"
    )
}

build_main_tree() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=ON \
        "${launcher[@]}" -DQUORVANE_FUZZER="$sanitize_build/fuzz/quorvane_fuzz_numbers"
    cmake --build "$build" -j "$jobs"
}

case "${1:-}" in
start)
    install_packages
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
    cmake --build "$build" --target quorvane quorvane-batch quorvane-fit -j "$jobs"
    echo "Built $build/bin/quorvane, $build/bin/quorvane-batch and $build/bin/quorvane-fit"
    shift
    # The window writes its result files where it starts: never into the source tree. From
    # inside the checkout it starts in the home folder; from anywhere else, where it was called.
    files=()
    for file in "$@"; do
        files+=("$(realpath -m -- "$file")")
    done
    case "$(pwd -P)/" in
    "$root"/*) cd "$HOME" ;;
    esac
    exec "$build/bin/quorvane" "${files[@]}"
    ;;
test)
    phase "install" install_packages
    phase "sanitizer tree: configure and build" build_sanitizer_tree
    phase "sanitizer tree: tests" test_sanitizer_tree
    phase "main tree: configure and build" build_main_tree
    echo "== time taken"
    printf '%s\n' "${timings[@]}"
    # Last, so that its summary is the last line printed.
    echo "== main tree: tests"
    cd "$build"
    ctest --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
