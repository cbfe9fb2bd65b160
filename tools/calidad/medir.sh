#!/bin/bash
# The denoiser's figures in docs/performance.md: against 4096-pass references
# (seed 1, made once into FOLDER), renders of seed 7 at 4, 16 and 64 passes
# (and 256, raw, for the targets), both scenes, paths of 1 and 3, all on
# --threads 0, through zorv_calidad; the crops of the 16-pass worst places
# go to FOLDER.
# tools/calidad/medir.sh BUILD FOLDER
set -eu
build=$(realpath "$1"); dir=$2
mkdir -p "$dir"; cd "$dir"
for escena in 1 0; do
  for recu in 1 3; do
    respuestas="1\n$recu\n$escena\n"
    ref=ref-$escena-$recu.exr
    [ -f $ref ] || printf "$respuestas" | "$build/zorvpath" --headless --seed 1 --threads 0 --passes 4096 --snapshot $ref >/dev/null
    for p in 4 16 64 256; do
      r=r-$escena-$recu-$p.exr
      printf "$respuestas" | "$build/zorvpath" --headless --seed 7 --threads 0 --passes $p --snapshot $r >/dev/null
      printf "escena %s recu %s %s\n" $escena $recu "$("$build/zorv_calidad" $ref $r c-$escena-$recu-$p)"
    done
  done
done
