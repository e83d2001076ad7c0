# Completes a few words in an interactive zsh on a pseudo-terminal (zpty), with the completion
# files the tools wrote: what each completion offers is caught by wrapping compadd.
#   zsh -f CheckZshCompletion.zsh COMPLETION_DIR PROGRAM_DIR MATERIALS_DIR
zmodload zsh/zpty
completions=$1 programs=$2 materials=$3
scratch=$(mktemp -d)
trap 'rm -rf $scratch' EXIT
integer failures=0

# The matches offered for the last word of LINE, all on one line.
offered() {
    local line=$1
    : >$scratch/matches
    zpty z zsh -f -i
    zpty -w z "PS1='' PROMPT_EOL_MARK=''; export QUORVANE_MATERIALS='$materials'"
    zpty -w z "fpath=($completions \$fpath); path=($programs \$path); autoload -Uz compinit; compinit -u -D"
    zpty -w z 'compadd() { local -a m; builtin compadd -O m "$@"; builtin compadd "$@"; print -r -- $m >>'$scratch/matches'; }'
    sleep 1
    zpty -w z "bindkey '^I' complete-word"
    sleep 0.5
    zpty -w -n z "$line"$'\t'
    sleep 1.5
    zpty -d z
    print -r -- ${(f)"$(<$scratch/matches)"}
}

expect() { # LINE WORD...: each WORD is offered for LINE
    local line=$1 got word
    shift
    got=" $(offered $line) "
    for word in $@; do
        if [[ $got != *" $word "* ]]; then
            print -u2 "FAIL: '$line' does not offer $word; it offers:$got"
            failures+=1
        fi
    done
}

expect 'quorvane-batch --flow-ra' --flow-rate
expect 'quorvane-batch --sweep flow' flow-rate=
expect 'quorvane-batch --target outlet_av' outlet_average_temperature_c=
expect 'quorvane-batch --material ldpe-' ldpe-carreau-wlf ldpe-power-law
expect 'quorvane-fit data.csv --law car' carreau carreau-yasuda
expect 'quorvane-fit data.csv --shift ' arrhenius wlf none
expect 'quorvane-material sh' show
expect 'quorvane-material show ps-cr' ps-cross-wlf
expect 'quorvane-material convert x.toml --units ' si gf-cm
expect 'quorvane-material table x --pres' --pressure
(( failures == 0 )) && print "zsh completion: every word offered"
exit $failures
