// The checkpoint reader over OpenEXR on any bytes, into both films.
#include "peliculas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    return LeerEnCadaPelicula(datos, n, LeerExr);
}
