#!/usr/bin/env bash
# Runs the manual's Slurm recipe on a one-node cluster started here: munged and slurmd/slurmctld
# with their configuration, state and logs in a scratch folder, on free ports. The array job's
# shards and its dependent merge run the built tool; the merged summary must equal a one-process
# run of the same study, apart from each case's run time. The daemons are stopped on every exit;
# when they cannot start, the test fails with their logs.
#   slurm_study.sh BIN_DIR MANUAL
set -euo pipefail

bin_dir="$(realpath "$1")"
manual="$(realpath "$2")"

# Slurm's daemons run jobs as their submitter and munged needs its own key: root is needed.
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -n -- "$0" "$@"
fi

scratch="$(mktemp -d /tmp/quorvane-slurm.XXXXXX)"
chmod 755 "$scratch"
pids=()
stop_daemons() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        for log in "$scratch"/*.log; do
            [ -f "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
        done
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap stop_daemons EXIT

fail() {
    echo "slurm_study: $*" >&2
    exit 1
}

# A port nobody listens on, from a starting point upward.
free_port() {
    local port=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

# munge: its own key, socket and logs.
mkdir -m 755 "$scratch/munge"
dd if=/dev/urandom of="$scratch/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$scratch/munge/munge.key"
socket="$scratch/munge/munge.socket"
/usr/sbin/munged --force --key-file="$scratch/munge/munge.key" --socket="$socket" \
    --pid-file="$scratch/munge/munged.pid" --log-file="$scratch/munged.log" \
    --seed-file="$scratch/munge/munged.seed"
for _ in $(seq 50); do [ -f "$scratch/munge/munged.pid" ] && break; sleep 0.1; done
[ -f "$scratch/munge/munged.pid" ] || fail "munged did not start"
pids+=("$(cat "$scratch/munge/munged.pid")")
munge --socket="$socket" -n | unmunge --socket="$socket" >/dev/null || fail "munge credentials fail"

host="$(hostname -s)"
ctld_port="$(free_port 26817)"
slurmd_port="$(free_port $((ctld_port + 1)))"
mkdir -p "$scratch/state" "$scratch/spool"
export SLURM_CONF="$scratch/slurm.conf"
# The node is declared with more CPUs than the machine may have (config_overrides), so that the
# recipe's four shards of four CPUs each run side by side as they would on a real cluster.
cat >"$SLURM_CONF" <<CONF
ClusterName=quorvane-test
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
ReturnToService=2
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
MailProg=/bin/true
NodeName=$host CPUs=16 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

/usr/sbin/slurmctld -i -f "$SLURM_CONF"
for _ in $(seq 50); do [ -f "$scratch/slurmctld.pid" ] && break; sleep 0.1; done
[ -f "$scratch/slurmctld.pid" ] || fail "slurmctld did not start"
pids+=("$(cat "$scratch/slurmctld.pid")")
/usr/sbin/slurmd -f "$SLURM_CONF"
for _ in $(seq 50); do [ -f "$scratch/slurmd.pid" ] && break; sleep 0.1; done
[ -f "$scratch/slurmd.pid" ] || fail "slurmd did not start"
pids+=("$(cat "$scratch/slurmd.pid")")

idle=no
for _ in $(seq 100); do
    state="$(sinfo -h -N -o '%T' 2>/dev/null || true)"
    case "$state" in idle*) idle=yes; break ;; esac
    sleep 0.2
done
[ "$idle" = yes ] || fail "the node did not come up (state: ${state:-none})"

# The recipe as the manual gives it: the block after the line naming study.sh is the job
# script, the block after the line naming submit.sh submits it with its merge.
extract() {
    awk -v name="$1" '
        index($0, "`" name "`") && !inside { armed = 1; next }
        armed && /^```/ && !inside { inside = 1; next }
        inside && /^```/ { exit }
        inside { print }' "$manual"
}
work="$scratch/study"
mkdir "$work"
extract study.sh >"$work/study.sh"
extract submit.sh >"$work/submit.sh"
[ -s "$work/study.sh" ] || fail "no study.sh block in $manual"
[ -s "$work/submit.sh" ] || fail "no submit.sh block in $manual"
grep -q -- '--array=1-4' "$work/study.sh" || fail "the recipe is not an array of four shards"

export PATH="$bin_dir:$PATH"
cd "$work"
bash submit.sh >submit.out
merge_job="$(tail -n 1 submit.out | grep -o '[0-9]\+' | tail -n 1)"
[ -n "$merge_job" ] || fail "submit.sh printed no job number: $(cat submit.out)"

# Both jobs leave the queue when done; then the merged summary must be there.
for _ in $(seq 600); do
    [ -z "$(squeue -h -o '%i' 2>/dev/null)" ] && break
    sleep 0.5
done
[ -z "$(squeue -h -o '%i')" ] || fail "jobs still queued: $(squeue)"
[ -f summary.csv ] || fail "no merged summary; job output: $(cat slurm-*.out 2>/dev/null)"

# The same study in one process.
sweep="$(grep -o -- '--sweep [^ ]*' study.sh)"
mkdir one
# shellcheck disable=SC2086
quorvane-batch $sweep -o one/r.txt --summary one.csv >/dev/null

without_run_time() {
    python3 - "$1" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
drop = rows[0].index("run_time_ms")
for row in rows:
    print(",".join(cell for i, cell in enumerate(row) if i != drop))
PY
}
diff <(without_run_time one.csv | sed 's#one/#runs/#') <(without_run_time summary.csv) \
    || fail "the merged summary differs from the one-process summary"
rows=$(($(wc -l <summary.csv) - 1))
echo "slurm_study: four shards and their merge ran on a one-node cluster; $rows cases agree"
