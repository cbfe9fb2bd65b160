#!/usr/bin/env bash
# ZorvPATH and Cycles on one physical scene, each at N samples a pixel and at
# REF (its own converged picture), then the comparison of the four.
#   tools/cycles/frente_a_frente.sh SCENE.json OUT_FOLDER [N [REF [THREADS]]]
# Needs build/zorvpath and Debian's blender; prints comparar.py's lines.
set -euo pipefail
escena=$(realpath "$1")
salida=$2
n=${3:-256}
ref=${4:-4096}
hilos=${5:-8}
raiz=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$salida"
nombre=$(basename "$escena" .json)
z() {  # passes, file
  printf '1\n0\n' | "$raiz/build/zorvpath" --headless --scene "$escena" --seed "$3" --threads "$hilos" \
    --passes "$1" --snapshot "$2" --snapshot "${2%.exr}.png" >/dev/null
}
c() {  # samples, file, seed
  blender -b -P "$raiz/tools/cycles/escena_cycles.py" -- "$escena" "$2" --samples "$1" --threads "$hilos" \
    --seed "$3" --png "${2%.exr}.png" >/dev/null 2>&1
}
z "$n" "$salida/${nombre}_zorv.exr" 1
z "$ref" "$salida/${nombre}_zorv_ref.exr" 2
c "$n" "$salida/${nombre}_cycles.exr" 1
c "$ref" "$salida/${nombre}_cycles_ref.exr" 2
python3 "$raiz/tools/cycles/comparar.py" "$salida/${nombre}_zorv.exr" "$salida/${nombre}_cycles.exr" \
  --ref-ours "$salida/${nombre}_zorv_ref.exr" --ref-cycles "$salida/${nombre}_cycles_ref.exr"
