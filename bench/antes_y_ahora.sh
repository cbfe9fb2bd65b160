#!/usr/bin/env bash
# Two builds side by side on one pinned core: the whole program's wall time
# for each built-in setting, in the default mode and with --threads 1, and
# the benchmark's whole passes (BM_Pase, hilos:0 and hilos:1). Each round
# runs every case with both builds back to back, the order of the two
# swapped from one round to the next; the medians and ranges are printed.
#   bench/antes_y_ahora.sh BEFORE AFTER [ROUNDS [CORE]]
# BEFORE and AFTER are build folders holding zorvpath; the benchmark is
# FOLDER-bench/zorv_bench (left out when either build has none).
# PASES sets the whole program's passes (20); SOLO=programa or SOLO=banco
# runs one half only.
set -euo pipefail

antes=$(realpath "$1")
ahora=$(realpath "$2")
rondas=${3:-5}
nucleo=${4:-5}
pases=${PASES:-20}
solo=${SOLO:-}
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT

# Answers: mode (0 ray tracing, 1 path tracing), depth, scene (1 diffuse,
# 0 mirrors). Ray tracing traces no paths, so its depth changes nothing.
ajustes=(
  "rt_difusa:0 1 1"
  "rt_espejos:0 1 0"
  "pt1_difusa:1 1 1"
  "pt3_difusa:1 3 1"
  "pt1_espejos:1 1 0"
  "pt3_espejos:1 3 0"
)
filtro='BM_Pase/(difusa_PT_RECU1|difusa_PT_RECU3|espejos_PT_RECU1|difusa_RT)/hilos:(0|1)/'

segundos() {  # build, answers, extra options: the run's wall time
    local a b
    a=$(date +%s.%N)
    # The answers and the options are split into words on purpose.
    # shellcheck disable=SC2086
    (cd "$trabajo" && printf '%s\n' $2 | taskset -c "$nucleo" "$1/zorvpath" --headless --seed 7 \
        --passes "$pases" $3 > /dev/null 2>&1)
    b=$(date +%s.%N)
    echo "$a $b" | awk '{ printf "%.3f", $2 - $1 }'
}

declare -A t
orden=(antes ahora)
for ((r = 1; r <= rondas; ++r)); do
  echo "round $r of $rondas: $(uptime | sed 's/.*load/load/')" >&2
  if [ "$solo" != banco ]; then
    for ajuste in "${ajustes[@]}"; do
      nombre=${ajuste%%:*}
      respuestas=${ajuste#*:}
      for hilos in "" "--threads 1"; do
        caso="$nombre${hilos:+ threads1}"
        for quien in "${orden[@]}"; do
          dir=$antes; [ "$quien" = ahora ] && dir=$ahora
          s=$(segundos "$dir" "$respuestas" "$hilos")
          t[$caso/$quien]+="$s "
          echo "  $caso $quien: $s s" >&2
        done
      done
    done
  fi
  if [ "$solo" != programa ] && [ -x "$antes-bench/zorv_bench" ] && [ -x "$ahora-bench/zorv_bench" ]; then
    for quien in "${orden[@]}"; do
      dir=$antes; [ "$quien" = ahora ] && dir=$ahora
      while IFS=, read -r caso ms literal; do
        t[$caso/$quien]+="$ms "
        t[$caso x_literal/$quien]+="$literal "
        echo "  $caso $quien: $ms ms, x_literal $literal" >&2
      done < <(taskset -c "$nucleo" "$dir-bench/zorv_bench" --benchmark_filter="$filtro" \
                 --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
               awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"x_literal\"") c = i; next }
                        { gsub(/"/, "", $1); sub(/\/real_time$/, "", $1); printf "%s,%.2f,%.2f\n", $1, $3, $c }')
    done
  fi
  orden=("${orden[1]}" "${orden[0]}")
done

resumen() {  # median (least to most)
    tr ' ' '\n' | grep . | sort -g |
      awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                printf "%s (%s to %s)", m, v[1], v[NR] }'
}
echo "core $nucleo, $rondas rounds, $pases passes a run; whole runs in s, BM_Pase in ms a pass"
printf '%-36s %-28s %-28s %s\n' case before after "after/before"
for clave in $(printf '%s\n' "${!t[@]}" | sed 's|/[a-z]*$||' | sort -u | tr ' ' '#'); do
  caso=${clave//#/ }
  a=$(echo "${t[$caso/antes]}" | resumen)
  b=$(echo "${t[$caso/ahora]}" | resumen)
  printf '%-36s %-28s %-28s %s\n' "$caso" "$a" "$b" "$(echo "${a%% *} ${b%% *}" | awk '{ printf "%.3f", $2 / $1 }')"
done
