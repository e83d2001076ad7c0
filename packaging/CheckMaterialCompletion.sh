#!/usr/bin/env bash
# Checks the bash completion quorvane-material writes of itself against its help: every command
# of its --help completes, and after each command every option of that command's --help, and
# only those; the values of --units are each command's own, a material completes to the
# library's names and .toml files, and nothing is offered for a number.
#   CheckMaterialCompletion.sh QUORVANE_MATERIAL COMPLETION_FILE
set -euo pipefail
tool="$1"
source "$2"

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvane_material
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

options_of_help() {
    grep -oE '^  (-[A-Za-z], )?--[A-Za-z0-9-]+' | tr -d ' ' | tr ',' '\n' | sort -u
}

commands=$("$tool" --help | sed -n '/^Commands:/,/^$/p' | grep -oE '^  [a-z]+' | tr -d ' ')
[ "$(echo $commands)" = "list show table convert" ] || fail "commands of the help: $commands"
[ "$(complete_line "$tool" '')" = "$(printf '%s\n' $commands | sort)" ] ||
    fail "the first word does not offer the commands alone"
[ "$(complete_line "$tool" -)" = "$("$tool" --help | sed -n '/^General:/,/^$/p' | options_of_help)" ] ||
    fail "before a command, '-' does not offer the general options"
for command in $commands; do
    listed=$("$tool" "$command" --help | options_of_help)
    completed=$(complete_line "$tool" "$command" -)
    if [ "$listed" != "$completed" ]; then
        diff <(echo "$listed") <(echo "$completed") >&2 || true
        fail "options of '$command --help' (left) and completions of '$command -' (right) differ"
    fi
done

# Cases: the words before the cursor, what must be offered (one per line, sorted).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/melt.toml" "$scratch/melt.csv"
while IFS='|' read -r words expected; do
    read -ra line <<<"$words"
    [[ "$words" == *' ' ]] && line+=('')
    got=$(complete_line "$tool" "${line[@]}")
    [ "$got" = "$(printf '%b' "$expected")" ] || fail "'$words' offers '$got', not '$expected'"
done <<EOF
convert x.toml --units |gf-cm\nsi
show ps-cross-wlf --units |program\nsi
sh|show
table x --temperature |
table x --shear-rate 1:10:3 --press|--pressure
show ps-cr|ps-cross-wlf
convert x.toml -o $scratch/melt|$scratch/melt.toml
convert $scratch/mel|$scratch/melt.toml
table $scratch/melt|$scratch/melt.toml
EOF
echo "completion of quorvane-material: $(wc -w <<<"$commands") commands checked"
