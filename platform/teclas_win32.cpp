#include "platform/teclas_win32.h"

#include <windows.h>

#include "platform/teclas.h"

// The system maps letters by the layout in use, so Q is Q on an AZERTY keyboard too.
uint32_t TeclaDeWin32(uintptr_t teclaVirtual) {
    if (teclaVirtual == VK_ESCAPE) return TECLA_ESCAPE;
    if (teclaVirtual == VK_SPACE) return TECLA_ESPACIO;
    if (teclaVirtual >= 'A' && teclaVirtual <= 'Z') return TeclaLetra(static_cast<char>(teclaVirtual));
    return 0;
}
