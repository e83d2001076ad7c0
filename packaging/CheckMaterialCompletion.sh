#!/usr/bin/env bash
# Checks the bash completion of quorvane-material against the tool itself: every command of
# its --help completes, and after each command every option of that command's --help.
#   CheckMaterialCompletion.sh QUORVANE_MATERIAL COMPLETION_FILE
set -euo pipefail
tool="$1"
source "$2"

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvane_material
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

commands=$("$tool" --help | sed -n '/^Subcommands:/,/^$/p' | grep -oE '^  [a-z]+' | tr -d ' ')
[ -n "$commands" ] || fail "no commands in the help"
for command in $commands; do
    grep -qx -- "$command" <(complete_line "$tool" '') || fail "$command does not complete"
    listed=$("$tool" "$command" --help | grep -oE '^  (-[A-Za-z],)?--[A-Za-z0-9-]+' | tr -d ' ' |
        tr ',' '\n' | sort -u)
    completed=$(complete_line "$tool" "$command" -)
    for option in $listed; do
        grep -qx -- "$option" <<<"$completed" || fail "$command $option does not complete"
    done
done
[ "$(complete_line "$tool" convert --units '')" = "$(printf 'gf-cm\nsi')" ] ||
    fail "convert --units does not offer si and gf-cm"
grep -qx ps-cross-wlf <(complete_line "$tool" show ps-) || fail "show does not complete library names"
echo "completion of quorvane-material: $(wc -w <<<"$commands") commands checked"
