#!/usr/bin/env bash
# Prints how many processors this process may use: the CPUs its affinity allows (nproc, which
# taskset narrows), fewer when a cgroup quota caps it (containers, CI runners). TEXELSCOPE_JOBS,
# when set, wins.
set -euo pipefail
if [[ -n ${TEXELSCOPE_JOBS:-} ]]; then
  echo "$TEXELSCOPE_JOBS"
  exit 0
fi
count=$(nproc)
quota=""
period=""
if [[ -r /sys/fs/cgroup/cpu.max ]]; then                 # cgroup v2: "QUOTA PERIOD" or "max ..."
  read -r quota period < /sys/fs/cgroup/cpu.max || true
elif [[ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]]; then  # cgroup v1
  quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
  period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
fi
if [[ $quota =~ ^[0-9]+$ && $period =~ ^[0-9]+$ && $period -gt 0 ]]; then
  capped=$(( (quota + period - 1) / period ))
  if (( capped < count )); then count=$capped; fi
fi
if (( count < 1 )); then count=1; fi
echo "$count"
