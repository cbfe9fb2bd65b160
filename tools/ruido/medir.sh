#!/bin/bash
# The figures of docs/performance.md (noise): against 4096-pass references
# of both scenes (made once, --threads 0), uniform passes and --noise-threshold
# runs at seed 2, through comparar_ruido (its time is the summed pass times),
# and what any sharing of the samples by pixel could save (reparto_ideal).
# tools/ruido/medir.sh BUILD/zorvpath FOLDER [THREADS]
set -eu
zorv=$(realpath "$1"); dir=$2; hilos=${3:-6}; fuente=$(dirname "$(realpath "$0")")
mkdir -p "$dir"; cd "$dir"
c++ -std=c++20 -O2 -o comparar_ruido "$fuente/comparar_ruido.cpp"
c++ -std=c++20 -O2 -o reparto_ideal "$fuente/reparto_ideal.cpp"
for escena in 1 0; do
  respuestas="1\n1\n$escena\n"
  [ -f ref$escena.exr ] || printf "$respuestas" | "$zorv" --headless --seed 1 --threads 0 --passes 4096 --snapshot ref$escena.exr >/dev/null
  correr() {  # name, options...
    local nombre=$1; shift
    printf "$respuestas" | "$zorv" --headless --seed 2 --threads "$hilos" --snapshot $nombre.exr "$@" > $nombre.log
    local pases=$(tr '\r' '\n' < $nombre.log | grep -c '^PaseN')
    printf "escena %s %-32s pases %4d %s\n" $escena "$*" $pases "$(./comparar_ruido ref$escena.exr $nombre.exr)"
  }
  for p in 32 64 128 256 512; do correr u$escena-$p --passes $p; done
  for e in 0.01 0.005 0.0025; do correr a$escena-$e --noise-threshold $e --passes 2048; done
  for p in 64 256; do for a in 0.5 0.69; do printf "escena %s " $escena; ./reparto_ideal ref$escena.exr u$escena-$p.exr $a; done; done
done
