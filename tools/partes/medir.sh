#!/bin/bash
# A merge against one process: 4 parts of 8 passes against 32 passes, both
# scenes, three seeds; the PPM bytes and the EXR means that differ.
# From the clone, after make: tools/partes/medir.sh
set -euo pipefail
z=$(pwd)/build/zorvpath
medias=$(pwd)/tools/partes/medias.py
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
cd "$carpeta"
for escena in 1 0; do for semilla in 1 2 3; do
  r="1\n1\n$escena\n"
  printf "$r" | "$z" --headless --seed $semilla --threads 4 --passes 32 --snapshot uno.exr --snapshot uno.ppm >/dev/null
  for i in 0 1 2 3; do
    printf "$r" | JOB_COMPLETION_INDEX=$i "$z" --headless --seed $semilla --threads 4 --pass-range auto:8 \
      --snapshot p$i.exr >/dev/null
  done
  "$z" --merge p0.exr --merge p1.exr --merge p2.exr --merge p3.exr --snapshot m.exr --snapshot m.ppm >/dev/null
  echo "scene $escena seed $semilla: PPM bytes differing $(cmp -l m.ppm uno.ppm | wc -l) of 1440000;" \
    "$(python3 "$medias" m.exr uno.exr)"
done; done
