// Bulk reads of colour cells that another thread may be rewriting.
#pragma once

#include <atomic>
#include <cstdint>

// destino[i] = celdas[i] without the top byte, for i < n. Each cell is read
// once and whole, as a relaxed load would read it; a concurrent writer can
// leave a mix of old and new cells, never a torn one.
void CopiarCeldas(uint32_t* destino, const std::atomic<uint32_t>* celdas, int32_t n);
