#!/usr/bin/env bash
# The sequence a new user types: a build folder configured while SDL2 was
# missing, then the normal build once it is installed, must give the program
# with its window; and a windowless build must be asked for and said so.
# Usage: sin_sdl.sh SOURCE_FOLDER. Exit 77: skipped (needs root for a mount namespace).
set -euo pipefail
fuente=$1
unset MAKEFLAGS MFLAGS MAKELEVEL  # a make of our own, not a part of the caller's

config=$(find /usr/lib /usr/share /usr/local/lib \( -name SDL2Config.cmake -o -name sdl2-config.cmake \) -print -quit 2>/dev/null || true)
[ -n "$config" ] || { echo "SDL2's CMake package is not installed"; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
  echo "skipped: hiding SDL2 from CMake needs root and a mount namespace"
  exit 77
fi
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
mkdir "$trabajo/vacio"

# SDL2 hidden from this configuration alone: an empty folder over its
# CMake package, in a mount namespace of its own.
oculto() {
  unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$trabajo/vacio" "$(dirname "$config")" "$@"
}

if oculto cmake -S "$fuente" -B "$trabajo/build" -DZORV_TESTS=OFF >"$trabajo/sin.txt" 2>&1; then
  echo "configured without SDL2 instead of stopping:"; cat "$trabajo/sin.txt"; exit 1
fi
grep -q "ZORV_VENTANA=OFF" "$trabajo/sin.txt" || { echo "the stop does not say how to build without the window:"; cat "$trabajo/sin.txt"; exit 1; }

make -C "$fuente" BUILD="$trabajo/build" JOBS=2 build >"$trabajo/make.txt" 2>&1 || { cat "$trabajo/make.txt"; exit 1; }
# Through a file: with pipefail, grep -q leaving early would fail the pipe.
ldd "$trabajo/build/zorvpath" >"$trabajo/ldd.txt"
grep -q 'libSDL2' "$trabajo/ldd.txt" || { echo "built without the window:"; cat "$trabajo/ldd.txt" "$trabajo/make.txt"; exit 1; }

# Asked for, the windowless build is said at configure time.
oculto cmake -S "$fuente" -B "$trabajo/sin-ventana" -DZORV_TESTS=OFF -DZORV_VENTANA=OFF >"$trabajo/off.txt" 2>&1 ||
  { cat "$trabajo/off.txt"; exit 1; }
grep -q "built without the preview window" "$trabajo/off.txt" || { cat "$trabajo/off.txt"; exit 1; }
echo "configured without SDL2: stopped; built after it: with the window"
