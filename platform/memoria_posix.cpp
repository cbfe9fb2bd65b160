/*
 * Multiplies physical pages by page size, giving 0 if either is unknown.
 */
#include <unistd.h>

#include "platform/memoria.h"

uint64_t MemoriaFisica() {
    const long paginas = sysconf(_SC_PHYS_PAGES), tamano = sysconf(_SC_PAGESIZE);
    return paginas > 0 && tamano > 0 ? static_cast<uint64_t>(paginas) * static_cast<uint64_t>(tamano) : 0;
}
