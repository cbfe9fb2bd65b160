/*
 * Allocates, copies and clears the planes of a film. CadaSuma visits each sum plane together with
 * its counterpart in respaldo, so creation, copying and clearing work from one list of planes. The
 * copies take their length from the source and allocate nothing, so the target must already have
 * been created with at least as many cells.
 */
#include "render/film/pelicula.h"

#include <cstring>
#include <new>

#include "render/film/teselas.h"

// Volcar divides the sums of an evenly sampled film by this, which is one more than its samples,
// so 1 means none yet.
int32_t TOTAL = 1;

namespace {

// Every plane starts black, every count at zero. Cells of a type that is
// not just its bytes (the window's atomics) are constructed, as zero.
template <class T>
bool Reservar(Canal<T>& plano, std::size_t n) {
    // calloc gives the zeroed cells, and null also when n * sizeof(T) would overflow.
    T* datos = static_cast<T*>(std::calloc(n, sizeof(T)));
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
        for (std::size_t i = 0; datos != nullptr && i < n; ++i) new (datos + i) T(0);
    }
    plano.datos.reset(datos);
    return datos != nullptr;
}

}  // namespace

bool CrearPelicula(Pelicula& p, int32_t ancho, int32_t alto, CanalesPelicula canales, std::string& error) {
    // Emptied first, so the old planes are not held beside the new ones, and a size out of range
    // leaves an empty film.
    p = Pelicula{};
    const std::string tamano = std::to_string(ancho) + " x " + std::to_string(alto);
    if (ancho < 1 || alto < 1 || ancho > LADO_MAXIMO || alto > LADO_MAXIMO) {
        error = "a picture of " + tamano + " pixels is out of range (1 to " + std::to_string(LADO_MAXIMO) + " a side)";
        return false;
    }
    p.ancho = ancho, p.alto = alto;
    const std::size_t n = p.Celdas();
    bool bien = Reservar(p.parado, n) && Reservar(p.imagen, n);
    CadaSuma([&](auto plano, auto copia) {
        // Once one plane fails, bien stops the remaining allocations.
        bien = bien && Reservar(p.*plano, n) && (!canales.respaldo || Reservar(p.respaldo.*copia, n));
    });
    if (bien && canales.pantalla) bien = Reservar(p.pantalla, n);
    if (bien && canales.respaldo) bien = Reservar(p.respaldo.tocada, TeselasDe(ancho, alto));
    if (!bien) {
        // Releases the planes that were obtained before the failure.
        p = Pelicula{};
        error = "not enough memory for a picture of " + tamano + " pixels";
        return false;
    }
    return true;
}

void CopiarSumas(Pelicula& a, const Pelicula& de) {
    CadaSuma([&](auto plano, auto) {
        std::memcpy((a.*plano).datos.get(), (de.*plano).datos.get(), de.Celdas() * sizeof((de.*plano).datos[0]));
    });
}

// The packed cells of a are left as they were; only its byte image and, with conSumas, its sums
// change.
void CopiarPelicula(Pelicula& a, const Pelicula& de, bool conSumas) {
    a.revelado = de.revelado;
    std::memcpy(a.imagen.datos.get(), de.imagen.datos.get(), de.Celdas() * sizeof(Pixel));
    if (conSumas) CopiarSumas(a, de);
}

void VaciarPelicula(Pelicula& p) {
    const std::size_t n = p.Celdas();
    CadaSuma([&](auto plano, auto copia) {
        std::memset((p.*plano).datos.get(), 0, n * sizeof((p.*plano).datos[0]));
        // The backup planes exist only in films created with canales.respaldo.
        if (p.respaldo.*copia) std::memset((p.respaldo.*copia).datos.get(), 0, n * sizeof((p.*plano).datos[0]));
    });
    std::memset(p.parado.datos.get(), 0, n);
    std::memset(p.imagen.datos.get(), 0, n * sizeof(Pixel));
    // Stored cell by cell because these are atomics, which another thread may be reading
    // meanwhile.
    if (p.pantalla)
        for (std::size_t i = 0; i < n; ++i) p.pantalla.datos[i].store(0, std::memory_order_relaxed);
    // With equal counts again, Volcar goes back to the common divisor TOTAL.
    p.desigual = false;
}
