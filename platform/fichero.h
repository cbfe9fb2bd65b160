// Whole files, written so that a crash or a kill at any moment leaves either
// the old file or the new one, complete, even after a power cut.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Writes the bytes to a new file beside ruta, flushes it to the disk,
// renames it over ruta and flushes the folder. Returns 0, or the errno of
// the step that failed; the old file is then untouched and nothing is left.
// The new file gets the mode that creating it with fopen would give.
int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n);

// The whole file; 0 or an errno (EISDIR for a folder, EFBIG for a file
// longer than maximo bytes, which is not read).
int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo);
