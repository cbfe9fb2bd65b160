// Our own checkpoint reader on any bytes, into both films.
#include "peliculas_fuzz.h"
#include "render/exr_crudo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    const std::vector<unsigned char> bytes(datos, datos + n);
    for (std::size_t t = 0; t < std::size(TAMANOS_FUZZ); ++t) {
        Pelicula& p = PeliculaFuzz(t);
        PuntoControl e;
        std::string error;
        const bool leido = LeerExrCrudo(bytes, e, p, error);
        ComprobarLectura(leido, e, p, error);
        if (leido) MarcarOtraVez(p);
    }
    return 0;
}
