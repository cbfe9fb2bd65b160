// Whole files, written so that a crash or a kill at any moment leaves either
// the old file or the new one, complete, even after a power cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Error codes are the system's own: errno values, or on Windows those of
// GetLastError. ruta is UTF-8.

// Hands the next n bytes of a file to its writer; 0 or the code of the failure.
using PonerBytes = std::function<int(const unsigned char* datos, std::size_t n)>;
// Produces a file's bytes in order through poner; 0, poner's code, or its own.
using ProducirFichero = std::function<int(const PonerBytes& poner)>;

// Writes the bytes to a new file beside ruta, flushes it to the disk,
// renames it over ruta and flushes the folder. Returns 0, or the code of
// the step that failed; the old file is then untouched and nothing is left.
// Through a symbolic link the file it names is replaced, the link kept. The
// new file keeps the mode of the one it replaces; a file new to the folder
// gets the mode that creating it with fopen would give. The file being
// written is named NombreTemporal's way, so that a later run can tell it
// from the user's files (LimpiarTemporales).
int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n);
// The same, the bytes made as they are written: memory for a piece at a time.
int ReemplazarFichero(const std::string& ruta, const ProducirFichero& producir);

// "NAME.zorvpath-PID-" and a random suffix: the writer's file for ruta.
std::string PrefijoTemporal(const std::string& ruta, int64_t proceso);

// Removes, in ruta's folder, the files that a writer left there mid-write
// (killed or gone down) and whose process is gone; returns how many.
int LimpiarTemporales(const std::string& ruta);

// Whether a file could be written beside ruta now: 0, or the code of why
// not (the folder missing, read-only, full of names...).
int ProbarEscritura(const std::string& ruta);

// Whether a and b name one existing file, by links or other spellings.
bool MismoFichero(const std::string& a, const std::string& b);

// What LeerFicheroEntero accepts besides regular files.
enum class Origen {
    Fichero,  // a regular file only
    Orden,    // or a pipe given on the command line (/dev/fd/N, as `<(...)` makes it)
};

// The whole file; 0 or a code (EISDIR for a folder, where Windows refuses
// access; EFBIG, or Windows' ERROR_FILE_TOO_LARGE, for a file longer than
// maximo bytes, which is not read). Anything but a regular file (a FIFO, a
// device), which might never end or never start, is refused before it is
// read (ENODEV; ERROR_BAD_FILE_TYPE on Windows), but for the pipe of Orden.
int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo,
                      Origen origen = Origen::Fichero);

// Takes the next n bytes of a file; false to read no further.
using TomarBytes = std::function<bool(const unsigned char* datos, std::size_t n)>;

// The same file handed to tomar piece by piece, never whole in memory: 0
// when it was read to its end or tomar asked for no more, or a code as
// above.
int LeerFicheroPorTrozos(const std::string& ruta, std::size_t maximo, Origen origen, const TomarBytes& tomar);

// The system's words for a code of these functions, without a line end.
std::string TextoDeError(int codigo);
