#!/usr/bin/env bash
# Checks the bash completion of quorvane-batch against the tool itself: every option of its
# --help completes after "-", file options complete file names, --sweep completes the names of
# the numeric options, --solve-for those that can be sought and --target the results' names.
# --material completes the library's names, read from the tool's listing.
#   CheckCompletion.sh QUORVANE_BATCH COMPLETION_FILE MATERIALS_DIR
set -euo pipefail
batch="$1"
source "$2"

# The completions of the last word of the command line given.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvane_batch
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

listed=$("$batch" --help | grep -oE '^  (-[A-Za-z], )?--[A-Za-z0-9-]+' | tr -d ' ' | tr ',' '\n' | sort -u)
[ -n "$listed" ] || fail "no options in the help"
completed=$(complete_line quorvane-batch -)
if [ "$listed" != "$completed" ]; then
    diff <(echo "$listed") <(echo "$completed") >&2 || true
    fail "options of --help (left) and completions of '-' (right) differ"
fi
for option in --slit-width --output -o --sweep --cases --summary --version --help -j; do
    grep -qx -- "$option" <<<"$completed" || fail "$option does not complete"
done

[ "$(complete_line quorvane-batch --flow)" = "--flow-rate" ] || fail "--flow does not complete to --flow-rate"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/cases_a.csv" "$scratch/cases_b.csv"
files=$(complete_line quorvane-batch --cases "$scratch/cases_")
[ "$files" = "$(printf '%s\n' "$scratch/cases_a.csv" "$scratch/cases_b.csv")" ] ||
    fail "--cases does not complete file names: $files"
[ "$(complete_line quorvane-batch --output = "$scratch/cases_a")" = "$scratch/cases_a.csv" ] ||
    fail "--output= does not complete file names"

sweep=$(complete_line quorvane-batch --sweep flow)
[ "$sweep" = "flow-rate=" ] || fail "--sweep does not complete option names: $sweep"
[ -z "$(complete_line quorvane-batch --layers '')" ] || fail "a count completes to something"

[ "$(complete_line quorvane-batch --solve-for flow)" = "flow-rate" ] ||
    fail "--solve-for does not complete option names"
[ -z "$(complete_line quorvane-batch --solve-for lay)" ] || fail "--solve-for offers a count"
[ "$(complete_line quorvane-batch --target outlet_av)" = "outlet_average_temperature_c=" ] ||
    fail "--target does not complete result names"
[ "$(complete_line quorvane-batch --target '' | wc -l)" -ge 21 ] ||
    fail "--target does not offer every result"
[ "$(complete_line quorvane-batch --json "$scratch/cases_a")" = "$scratch/cases_a.csv" ] ||
    fail "--json does not complete file names"
export QUORVANE_MATERIALS="$3"
[ "$(complete_line "$batch" --material ldpe-)" = "$(printf '%s\n' ldpe-carreau-wlf ldpe-power-law)" ] ||
    fail "--material does not complete the library's names: $(complete_line "$batch" --material ldpe-)"
[ "$(complete_line quorvane-batch --sweep flow-r)" = "flow-rate=" ] || fail "--sweep"
[ "$(complete_line quorvane-batch --vary wall-temperature-)" = "$(printf '%s\n' wall-temperature-1= wall-temperature-2=)" ] ||
    fail "--vary does not complete option names"
echo "completion of quorvane-batch: $(wc -l <<<"$completed") options checked"
