// Whole files, written so that a crash or a kill at any moment leaves either
// the old file or the new one, complete, even after a power cut.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Error codes are the system's own: errno values, or on Windows those of
// GetLastError. ruta is UTF-8.

// Writes the bytes to a new file beside ruta, flushes it to the disk,
// renames it over ruta and flushes the folder. Returns 0, or the code of
// the step that failed; the old file is then untouched and nothing is left.
// The new file gets the mode that creating it with fopen would give.
int ReemplazarFichero(const std::string& ruta, const unsigned char* datos, std::size_t n);

// The whole file; 0 or a code (EISDIR for a folder, where Windows refuses
// access; EFBIG, or Windows' ERROR_FILE_TOO_LARGE, for a file longer than
// maximo bytes, which is not read).
int LeerFicheroEntero(const std::string& ruta, std::vector<unsigned char>& datos, std::size_t maximo);

// The system's words for a code of these functions, without a line end.
std::string TextoDeError(int codigo);
