// Both checkpoint readers on the same bytes must give the same verdict, and
// on acceptance the same sums and state. The words of a refusal may differ:
// OpenEXR reads a damaged header its own way (a known type's value whatever
// size the file gives it, say) and so may stop at another fault than ours.
#include "peliculas_fuzz.h"
#include "render/output/exr_crudo.h"

namespace {

bool MismoEstado(const PuntoControl& a, const PuntoControl& b) {
    return a.pases == b.pases && a.semilla == b.semilla && a.veces == b.veces && a.recu == b.recu &&
           a.escena == b.escena && a.repartido == b.repartido && a.aleatorio == b.aleatorio &&
           a.generador == b.generador && a.milisegundos == b.milisegundos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    const std::vector<unsigned char> bytes(datos, datos + n);
    for (std::size_t t = 0; t < std::size(TAMANOS_FUZZ); ++t) {
        Pelicula &nuestra = PeliculaFuzz(t, 0), &suya = PeliculaFuzz(t, 1);
        PuntoControl eNuestro, eSuyo;
        std::string errorNuestro, errorSuyo;
        const bool leeNuestro = LeerExrCrudo(bytes, eNuestro, nuestra, errorNuestro);
        const bool leeSuyo = LeerExr(bytes, eSuyo, suya, errorSuyo);
        ComprobarLectura(leeNuestro, eNuestro, nuestra, errorNuestro);
        ComprobarLectura(leeSuyo, eSuyo, suya, errorSuyo);
        if (leeNuestro != leeSuyo) __builtin_trap();
        if (leeNuestro && (!MismoEstado(eNuestro, eSuyo) ||
                           std::memcmp(nuestra.suma.datos.get(), suya.suma.datos.get(),
                                       nuestra.Celdas() * sizeof(Punto)) != 0))
            __builtin_trap();
        if (leeNuestro) MarcarOtraVez(nuestra), MarcarOtraVez(suya);
    }
    return 0;
}
