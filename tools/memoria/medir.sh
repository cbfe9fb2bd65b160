#!/usr/bin/env bash
# Peak resident memory of one ray-traced pass (--threads 0, headless) of the
# diffuse scene at each size, for each set of outputs (docs/performance.md).
# Usage: tools/memoria/medir.sh [build/zorvpath] [SIZES...], sizes as WxH.
set -euo pipefail
programa=$(realpath "${1:-build/zorvpath}")
shift || true
tamanos=("${@:-1920x1080 4096x4096 8192x8192}")
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
cd "$trabajo"
"$programa" --print-scene diffuse >difusa.json
for t in ${tamanos[@]}; do
  ancho=${t%x*} alto=${t#*x}
  sed "s/\"width\": 800/\"width\": $ancho/; s/\"height\": 600/\"height\": $alto/;
       s/\"corner\": \[-400, -300, 0\]/\"corner\": [$((-ancho / 2)), $((-alto / 2)), 0]/" difusa.json >e.json
  for salidas in "--snapshot a.ppm" "--snapshot a.exr" "--snapshot a.exr --denoised b.exr"; do
    # shellcheck disable=SC2086
    kb=$(printf '0\n1\n' | /usr/bin/time -f %M "$programa" --headless --seed 1 --threads 0 --passes 1 \
           --scene e.json $salidas 2>&1 >/dev/null | tail -1)
    awk -v t="$t" -v s="$salidas" -v kb="$kb" -v n=$((ancho * alto)) \
      'BEGIN { printf "%s | %s | %.2f GB | %.0f bytes a pixel\n", t, s, kb * 1024 / 1e9, kb * 1024 / n }'
    rm -f a.ppm a.exr b.exr
  done
done
