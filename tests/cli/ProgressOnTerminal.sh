#!/usr/bin/env bash
# The batch tool's progress line, finished lines and tally: drawn on a terminal (a
# pseudo-terminal from script(1)), never in pipes or files.
#   ProgressOnTerminal.sh QUORVANE_BATCH
set -euo pipefail
batch="$(realpath "$1")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Runs the tool on a pseudo-terminal; what the terminal showed, carriage returns as line ends.
on_terminal() {
    { script -qec "$*" /dev/null || true; } | tr '\r' '\n'
}
# Five cases, the first rejected (a negative flow rate).
study=("$batch" --sweep flow-rate=-20:120:5 -o r.txt -j 2)

shown=$(on_terminal "${study[*]}")
grep -qE '^5 of 5 cases \(100 %\), [0-9.]+ cases/s, 1 failure' <<<"$shown" ||
    fail "no progress line: $shown"
grep -qE '^(.\[K)?5 cases: 4 finished, 1 rejected, 0 failed, 0 interrupted in [0-9.]+ s$' <<<"$shown" ||
    fail "no tally: $shown"
grep -q 'Value of Flow Rate is not correct (flow-rate: -20; must be > 0)' <<<"$shown" ||
    fail "the rejected case is not told: $shown"
! grep -q 'stations, inlet pressure' <<<"$shown" ||
    fail "finished lines scroll past the progress line: $shown"

shown=$(on_terminal "${study[*]} --verbose")
[ "$(grep -c 'stations, inlet pressure' <<<"$shown")" = 4 ] || fail "--verbose hides lines: $shown"

# stdout to a file, stderr on the terminal: the lines go to the file as ever.
shown=$(on_terminal "${study[*]} > lines.txt")
[ "$(grep -c 'stations, inlet pressure' lines.txt)" = 4 ] || fail "lines not in the file"
grep -q '5 cases: 4 finished' <<<"$shown" || fail "no tally with stdout in a file: $shown"

# Pipes: exactly what the tool always wrote, no progress and no tally.
"${study[@]}" >out.txt 2>err.txt || true
[ "$(wc -l <out.txt)" = 4 ] || fail "pipe stdout: $(cat out.txt)"
[ "$(cat err.txt)" = "row 1 (r_001.txt): Value of Flow Rate is not correct (flow-rate: -20; must be > 0)" ] ||
    fail "pipe stderr: $(cat err.txt)"

# --quiet: errors and the tally only, wherever they go.
"${study[@]}" --quiet >out.txt 2>err.txt || true
[ ! -s out.txt ] || fail "--quiet printed lines: $(cat out.txt)"
[ "$(wc -l <err.txt)" = 2 ] && grep -q '^5 cases: 4 finished, 1 rejected' err.txt ||
    fail "--quiet stderr: $(cat err.txt)"
# A single long case (a stiff melt on the largest grid, a second or two): its station redrawn
# in place on the terminal once it has run a while, cleared before its line; nothing of it in
# pipes.
single=("$batch" --eta0 30000 --layers 100 --height-divisions 1000 -o one.txt)
raw=$({ script -qec "${single[*]}" /dev/null || true; } | od -An -c | tr -s ' \n' ' ')
grep -q '\\r 033 \[ K s t a t i o n' <<<"$raw" || fail "the station line is not redrawn in place"
shown=$(on_terminal "${single[*]}")
grep -qE '^(.\[K)?station [0-9]+ of 1001$' <<<"$shown" || fail "no station progress: $shown"
grep -qE '^(.\[K)?one.txt: 1001 stations, inlet pressure' <<<"$shown" ||
    fail "the case's line does not start on a line of its own: $shown"
"${single[@]}" >out.txt 2>err.txt
[ "$(cat out.txt)" = "$(grep 'one.txt: 1001 stations' <<<"$shown" | sed 's/^.\[K//')" ] ||
    fail "pipe stdout: $(cat out.txt)"
! grep -q 'station [0-9]* of' err.txt || fail "station progress in a pipe: $(cat err.txt)"
echo "progress, lines and tally as expected"
