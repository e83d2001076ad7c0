#!/usr/bin/env bash
# Writes a broad set of the tools' outputs into a folder, so that two builds can be compared
# byte for byte after a change that must not alter any result:
#   scripts/output-set.sh OLD_BUILD old/ && scripts/output-set.sh NEW_BUILD new/ && diff -r old new
# It runs sweeps of every field, every law and shift, both decimal separators, odd layer
# counts and the largest grid, summaries and JSON (wall-clock times blanked), goal seek, grid
# check, an uncertainty study, the library listing and fits of every law and shift.
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tools where this build puts them, or where older builds did.
tool() {
    local candidate
    for candidate in "$build/bin/$1" "$build/cli/$1" "$build/cli/fit/$1"; do
        [ -x "$candidate" ] && { echo "$candidate"; return; }
    done
    echo "no $1 in $build" >&2
    exit 2
}
batch="$(tool quorvane-batch)"
fit="$(tool quorvane-fit)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
materials="$out/materials"
mkdir -p "$materials"
cd "$out"
export QUORVANE_MATERIALS="$root/data/materials"

# Blanks the run time of each case, the one field that differs from run to run.
blank_times() {
    local file="$1"
    [ -f "$file" ] || return 0
    sed -i -E 's/"run_time_ms":[0-9.]+/"run_time_ms":0/; s/,[0-9.]+(\r?)$/,0\1/' "$file"
}

run() { # NAME ARGS...: a batch run with its own folder, stdout, stderr and exit status
    local name="$1"
    shift
    mkdir -p "$name"
    (
        cd "$name"
        set +e
        "$batch" "$@" >stdout.txt 2>stderr.txt
        echo $? >status.txt
    )
    blank_times "$name/summary.csv"
    blank_times "$name/cases.json"
}

run default
run default-comma-locale -o r.txt
LC_ALL=de_DE.UTF-8 run comma --slit-opening 0,3 --flow-rate 90,5 -o r.txt --summary summary.csv \
    --json cases.json

# Every field swept.
for sweep in slit-width=50:300:4 slit-opening=0.1:0.6:4 slit-height=5:120:4 flow-rate=5:400:5 \
    layers=2:98:5 layers=3:21:4 height-divisions=10:1000:4 density=0.5:1.5:3 \
    specific-heat=0.3:0.9:3 conductivity=0.0001:0.002:3 wall-temperature-1=200:320:4 \
    wall-temperature-2=200:320:4 initial-temperature=220:320:4 eta0=5:20:3 \
    sutterby-a=0.1:0.9:3 sutterby-b=0.05:2:3 shift-aa=8000:12000:3 shift-bb=-20:-16:3; do
    name="sweep-${sweep%%=*}-$(echo "${sweep#*=}" | tr ':' '_')"
    run "$name" --sweep "$sweep" -o r.txt --summary summary.csv --json cases.json -j 2
done
run largest --layers 100 --height-divisions 1000 -o r.txt --summary summary.csv --json cases.json

# Every law and shift, and the library.
write_material() { # FILE LAW-LINES SHIFT-LINES
    printf 'name = "%s"\nsource = "comparison set"\nunits = "SI"\n\n[viscosity]\n%s\n%s\n' \
        "$(basename "$1" .toml)" "$2" "$3" >"$1"
}
laws=(
    'law = "sutterby"\neta0 = 1350\na = 0.42\nb = 0.3'
    'law = "cross"\neta0 = 1200\nn = 0.3\ntau_star = 30000'
    'law = "carreau-yasuda"\neta0 = 1500\neta_inf = 0\nlambda = 0.5\na = 2\nn = 0.35'
    'law = "power-law"\nk = 9000\nn = 0.4'
    'law = "power-law"\nk = 9000\nn = 0.4\neta0 = 2000'
)
shifts=(
    '[shift]\nkind = "arrhenius"\ne_a = 40000\nt_ref = 285'
    '[shift]\nkind = "wlf"\nc1 = 8.86\nc2 = 101.6\nt_ref = 285'
    '[shift]\nkind = "exponential"\nb = 0.02\nt_ref = 285'
    '[shift]\nkind = "none"'
    '[shift]\nkind = "arrhenius-aa-bb"\naa = 10370\nbb = -18.58'
)
for l in "${!laws[@]}"; do
    for s in "${!shifts[@]}"; do
        file="$materials/law${l}-shift${s}.toml"
        write_material "$file" "$(printf "${laws[$l]}")" "$(printf "${shifts[$s]}")"
        run "material-$l-$s" --material "$file" --sweep flow-rate=40:200:3 -o r.txt \
            --summary summary.csv --json cases.json -j 2
    done
done
printf 'name = "cross-wlf d3"\nsource = "comparison set"\nunits = "SI"\n\n[viscosity]\nlaw = "cross-wlf"\nn = 0.25\ntau_star = 30800\nd1 = 4.76e10\nd2 = 373.15\nd3 = %s\na1 = 25.7\na2 = 61.06\n' \
    0 >"$materials/crosswlf0.toml"
printf 'name = "cross-wlf d3"\nsource = "comparison set"\nunits = "SI"\n\n[viscosity]\nlaw = "cross-wlf"\nn = 0.25\ntau_star = 30800\nd1 = 4.76e10\nd2 = 373.15\nd3 = %s\na1 = 25.7\na2 = 61.06\n' \
    5.1e-7 >"$materials/crosswlf1.toml"
run cross-wlf-d3-0 --material "$materials/crosswlf0.toml" --sweep initial-temperature=200:230:3 \
    --wall-temperature-1 215 --wall-temperature-2 215 -o r.txt --summary summary.csv --json cases.json
for name in builtin-sutterby ldpe-carreau-wlf ldpe-power-law; do
    run "library-$name" --material "$name" --initial-temperature 200 --wall-temperature-1 210 \
        --wall-temperature-2 190 -o r.txt --summary summary.csv --json cases.json
done
run list-materials --list-materials
run list-materials-json --list-materials --json materials.json

# Answers: goal seek, grid check, an uncertainty study, a cases file.
run goal-seek --solve-for flow-rate --target inlet_pressure_kgf_cm2=80 -o r.txt --json cases.json
run goal-seek-wall --solve-for wall-temperature-1 --target outlet_average_temperature_c=287 \
    -o r.txt --json cases.json
run grid-check --grid-check --layers 10 -o r.txt --json cases.json
run vary --vary flow-rate=normal:103:5 --vary slit-opening=uniform:0.3:0.34 --samples 6 --seed 7 \
    -o r.txt --summary summary.csv --json cases.json -j 2
mkdir -p cases
printf 'flow-rate,slit-opening,layers,output\n80,0.3,11,a.txt\n120,0.34,30,b.txt\n-5,0.3,10,c.txt\n' \
    >cases/cases.csv
run cases --cases ../cases/cases.csv --summary summary.csv --json cases.json

# Fits of every law and shift to one synthetic set.
mkdir -p fit
awk 'BEGIN {
    print "temperature,shear_rate,viscosity";
    split("190 210 230", temps, " ");
    for (t = 1; t <= 3; ++t) {
        at = exp(-8.86 * (temps[t] - 210) / (101.6 + temps[t] - 210));
        for (k = 0; k < 9; ++k) {
            g = 10 ^ (-1 + k * 0.5);
            eta = 1200 * at / (1 + (1200 * at * g / 30000) ^ 0.7);
            printf "%d,%.6g,%.6g\n", temps[t], g, eta * (1 + 0.01 * sin(7 * k + t));
        }
    }
}' >fit/data.csv
for law in sutterby cross carreau-yasuda power-law; do
    for shift in arrhenius wlf; do
        name="fit-$law-$shift"
        mkdir -p "$name"
        (
            cd "$name"
            set +e
            "$fit" ../fit/data.csv --law "$law" --shift "$shift" -o material.toml >stdout.txt \
                2>stderr.txt
            echo $? >status.txt
        )
    done
done
echo "Wrote the output set into $out"
