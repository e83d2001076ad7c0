# Bash completion of quorvane-material: its commands, then each command's options; the
# library's names and material files where a material goes, file names after -o.

_quorvane_material() {
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local prev="${COMP_WORDS[COMP_CWORD-1]}"
    local commands="list show table convert"
    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case "$word" in
        list | show | table | convert)
            command="$word"
            break
            ;;
        esac
    done

    COMPREPLY=()
    if [[ -z "$command" ]]; then
        COMPREPLY=($(compgen -W "$commands -h --help --version" -- "$cur"))
        return 0
    fi
    case "$prev" in
    --units)
        if [[ "$command" == convert ]]; then
            COMPREPLY=($(compgen -W "si gf-cm" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "si program" -- "$cur"))
        fi
        return 0
        ;;
    -o | --output)
        COMPREPLY=($(compgen -f -- "$cur"))
        return 0
        ;;
    --temperature | --shear-rate | --pressure)
        return 0
        ;;
    esac
    local options
    case "$command" in
    list) options="-h --help" ;;
    show) options="-h --help --units" ;;
    table) options="-h --help --temperature --shear-rate --pressure --csv --json" ;;
    convert) options="-h --help --units -o --output" ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return 0
    fi
    if [[ "$command" == show || "$command" == table ]]; then
        local names
        names=$("${COMP_WORDS[0]}" list 2>/dev/null | cut -d' ' -f1)
        COMPREPLY=($(compgen -W "$names" -- "$cur"))
    fi
    if [[ "$command" != list ]]; then
        COMPREPLY+=($(compgen -f -- "$cur"))
    fi
    return 0
}
complete -F _quorvane_material quorvane-material
