#!/bin/bash
# The figures of docs/performance.md (noise): against 4096-pass references
# of both scenes (made once, --threads 0), uniform passes and --noise-threshold
# runs at seed 2, each timed, through comparar_ruido.
# tools/ruido/medir.sh BUILD/zorvpath FOLDER [THREADS]
set -eu
zorv=$(realpath "$1"); dir=$2; hilos=${3:-6}
mkdir -p "$dir"; cd "$dir"
c++ -std=c++20 -O2 -o comparar_ruido "$(dirname "$(realpath "$0")")/comparar_ruido.cpp"
for escena in 1 0; do
  respuestas="1\n1\n$escena\n"
  [ -f ref$escena.exr ] || printf "$respuestas" | "$zorv" --headless --seed 1 --threads 0 --passes 4096 --snapshot ref$escena.exr >/dev/null
  correr() {  # name, options...
    local nombre=$1; shift
    local t0=$(date +%s.%N)
    printf "$respuestas" | "$zorv" --headless --seed 2 --threads "$hilos" --snapshot $nombre.exr "$@" > $nombre.log
    local t1=$(date +%s.%N)
    local pases=$(tr '\r' '\n' < $nombre.log | grep -c '^PaseN')
    printf "escena %s %-22s pases %4d segundos %7.2f %s\n" $escena "$*" $pases $(echo "$t1 - $t0" | bc) \
      "$(./comparar_ruido ref$escena.exr $nombre.exr)"
  }
  for p in 16 32 64 128 256 512; do correr u$escena-$p --passes $p; done
  for e in 0.02 0.01 0.005; do correr a$escena-$e --noise-threshold $e --passes 2048; done
done
