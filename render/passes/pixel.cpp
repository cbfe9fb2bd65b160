/*
 * Takes one sample of one pixel, either by shading what a single ray from the focus meets or by
 * handing the pixel to the physical path code. The plain way can also put its result into the
 * film.
 */
#include "render/passes/pixel.h"

#include "platform/aleatorio.h"
#include "render/film/muestra.h"
#include "render/sampling/sorteos.h"
#include "scene/interseccion.h"
#include "shading/formulas.h"
#include "shading/sombrear.h"

bool MuestraDePixel(const Escena& e, int x, int y, Punto& color, Rasgo* rasgo) {
    // Both draws come before the search, so a ray that misses has used them too.
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const Punto objetivo{static_cast<float>(ObjetivoPrimarioC(u, double(x), e.esquina.x)),
                         static_cast<float>(ObjetivoPrimarioC(v, double(y), e.esquina.y)), e.esquina.z};
    Punto impacto{};
    const int32_t indice = Intersec(e, impacto, e.foco, objetivo, -1);
    // On a miss color and rasgo keep their old values.
    if (indice < 0) return false;
    color = Sombrear(e, indice, 0, impacto, 1.0f, e.foco);
    if (rasgo) *rasgo = RasgoDe(e, indice, 0, impacto, 1.0f, e.foco);
    return true;
}

bool MuestraFisicaDePixel(const Escena& e, const ModoFisico& modo, uint32_t semilla, int32_t pase, int32_t ancho,
                          int x, int y, Punto& color, Rasgo* rasgo) {
    // The draws depend on the pixel's index, not on the order of work: (3, 2) at width 800 is
    // 1603.
    return MuestraFisica(e, modo, x, y, SorteoFisico::De(semilla, pase, y * ancho + x, modo.sobol), color, rasgo);
}

void MuestraEnPelicula(const Escena& e, Pelicula& p, int x, int y, bool mitad) {
    Punto color{};
    Rasgo rasgo{};
    // Features are worked out only if the film keeps them.
    const bool hay = MuestraDePixel(e, x, y, color, p.rasgos ? &rasgo : nullptr);
    AnadirMuestra(p, p.Celda(x, y), hay, color, rasgo, mitad, Cuenta::porPase);
}
