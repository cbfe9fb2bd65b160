// Our own checkpoint reader on any bytes, into both films.
#include "peliculas_fuzz.h"
#include "render/output/exr_crudo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    return LeerEnCadaPelicula(datos, n, LeerExrCrudo);
}
