// Replacing a file whole, as the snapshots need.
#pragma once

#include <cstddef>
#include <string>

// Writes the bytes to a new file beside nombre (nombre + ".XXXXXX"), makes
// them durable and moves that file over nombre, so a reader sees the old file
// or the new one, never a part. nombre is UTF-8. On failure the old file
// stays, the new one is removed, and error gets the system's own text for
// the step that failed.
bool ReemplazarFichero(const char* nombre, const unsigned char* datos, std::size_t n, std::string& error);
