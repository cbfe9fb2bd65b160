// The files a run will write or go on with, looked at before anything is
// asked or rendered: one writer per checkpoint, the leftovers of writers
// that died, and folders that cannot be written.
#pragma once

#include <vector>

#include "app/opciones.h"
#include "platform/cerrojo.h"

// Held for the whole run: the checkpoints' locks.
struct FicherosCorrida {
    std::vector<CerrojoFichero> cerrojos;
};

// Takes the lock of every checkpoint the run reads or writes (--resume,
// an .exr --snapshot, --merge's parts), removes the temporary files of dead
// writers beside every file it writes, and checks that each can be
// written. Returns 0, or the exit status of a refusal, said in one line:
// another run holds a checkpoint (1), the checkpoint resumed or a
// snapshot cannot be written (1), a merge would write over one of its
// parts (2).
int PrepararFicheros(const Opciones& o, FicherosCorrida& f);
