#!/usr/bin/env bash
# A whole pass of the meshes' room in ZorvPATH and in Embree's pathtracer
# (Debian's embree-tools), side by side: the same camera, size, path length
# and passes, on one core and on several. A pass's time is the difference
# between a run of 1 + PASES passes and a run of 1, over PASES, so reading
# the model and building its hierarchy are left out on both sides. Rounds
# alternate the programs; the medians are printed.
#   bench/sala/pase.sh [BUILD [ROUNDS [CORES]]]
# CORES is a list for taskset: its first core alone, then all of it; by
# default the machine's last five cores (all of them on a smaller machine).
set -euo pipefail

build=${1:-build}
rondas=${2:-3}
total=$(nproc)
desde=$((total > 5 ? total - 5 : 0))
nucleos=${3:-$desde-$((total - 1))}
pases=${PASES:-16}
aqui=$(cd "$(dirname "$0")" && pwd)
obra="$build/sala"
uno=${nucleos%%[-,]*}
cuantos=$(taskset -c "$nucleos" nproc)

command -v pathtracer >/dev/null || { echo "pase.sh: no pathtracer (apt-get install embree-tools)" >&2; exit 1; }
mkdir -p "$obra"
cp "$aqui"/sala*.json "$aqui"/sala.obj "$aqui"/sala.mtl "$aqui"/sala*.xml "$obra"/
# ZorvPATH reads the plain model; Embree's copies name their materials.
[ -s "$obra/esfera.obj" ] || "$build/zorv_esfera" 501 > "$obra/esfera.obj"
[ -s "$obra/esfera_embree.obj" ] || { printf 'mtllib sala.mtl\nusemtl bulto\n'; cat "$obra/esfera.obj"; } > "$obra/esfera_embree.obj"
[ -s "$obra/bola.obj" ] || { printf 'mtllib sala.mtl\nusemtl espejo\n'; "$build/zorv_esfera" 64 0; } > "$obra/bola.obj"
sed -i 's/"esfera.obj"\/>/"esfera_embree.obj"\/>/' "$obra/sala.xml"

segundos() {  # the run's wall time
    local a b
    a=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    b=$(date +%s.%N)
    echo "$a $b" | awk '{ printf "%.4f", $2 - $1 }'
}

# Paths of 3 segments: Embree counts the primary ray too.
zorv() {  # cores, threads (or "" for the default mode), scene, passes
    local hilos=()
    [ -n "$2" ] && hilos=(--threads "$2")
    segundos taskset -c "$1" sh -c "printf '1\n3\n' | '$build/zorvpath' --headless --seed 7 --passes $4 ${hilos[*]} \
        --scene '$obra/$3.json' --snapshot '$obra/zorv.ppm'"
}
embree() {  # cores, threads, scene, passes
    segundos taskset -c "$1" pathtracer -c /dev/null -i "$obra/$3.xml" --vp 0 0 693 --vi 0 0 0 --vu 0 1 0 \
        --fov 46.82 --size 800 600 --max-path-length 4 --pointlight 0 750 -2250 1e6 1e6 1e6 \
        --threads "$2" --spp "$4" -o "$obra/embree.ppm"
}
por_pase() {  # the command's pass, in ms
    local corto largo
    corto=$("$@" 1)
    largo=$("$@" $((pases + 1)))
    echo "$corto $largo" | awk -v n="$pases" '{ printf "%.1f", ($2 - $1) * 1000 / n }'
}

declare -A tiempos
casos=(
  "zorv_1:zorv $uno 1"
  "zorv_defecto:zorv $uno ''"
  "embree_1:embree $uno 1"
  "zorv_n:zorv $nucleos $cuantos"
  "embree_n:embree $nucleos $cuantos"
)
for ((r = 0; r < rondas; ++r)); do
  for escena in sala sala_vacia; do
    for caso in "${casos[@]}"; do
      nombre=${caso%%:*}
      orden=${caso#*:}
      eval "set -- $orden"
      t=$(por_pase "$@" "$escena")
      tiempos[$escena/$nombre]+="$t "
      echo "round $((r + 1)) $escena $nombre: $t ms a pass" >&2
    done
  done
done

mediana() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "ms a pass (medians of $rondas rounds; one core: $uno, all: $nucleos, $cuantos threads)"
printf '%-14s %12s %12s %8s\n' case "with mesh" without ratio
for caso in "${casos[@]}"; do
  nombre=${caso%%:*}
  con=$(echo "${tiempos[sala/$nombre]}" | mediana)
  sin=$(echo "${tiempos[sala_vacia/$nombre]}" | mediana)
  printf '%-14s %12s %12s %8s\n' "$nombre" "$con" "$sin" "$(echo "$con $sin" | awk '{ printf "%.2f", $1 / $2 }')"
done
for par in "1 zorv_1 embree_1" "n zorv_n embree_n"; do
  set -- $par
  z=$(echo "${tiempos[sala/$2]}" | mediana)
  e=$(echo "${tiempos[sala/$3]}" | mediana)
  echo "with the mesh, $2 against $3: $(echo "$z $e" | awk '{ printf "%.2f", $2 / $1 }')x Embree's speed"
done
