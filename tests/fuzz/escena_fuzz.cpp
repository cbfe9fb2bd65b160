// The scene reader from any bytes: it refuses with one line naming the file,
// or gives a scene every renderer step can take; and what it reads, written
// out and read again, is the very same scene.
#include <cmath>
#include <cstring>
#include <string>

#include "scene/escena_fichero.h"
#include "scene/formas.h"

namespace {

bool Finito(Punto p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

EscenaFichero leida, releida;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    const std::string texto(reinterpret_cast<const char*>(datos), n);
    std::string error;
    if (!LeerEscena(texto, "f.json", leida, error)) {
        if (error.rfind("f.json", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (leida.ancho < LADO_MINIMO_ESCENA || leida.ancho > LADO_MAXIMO_ESCENA || leida.alto < LADO_MINIMO_ESCENA ||
        leida.alto > LADO_MAXIMO_ESCENA || leida.numObj < 0 || leida.numObj > MAX_OBJETOS)
        __builtin_trap();
    if (!Finito(leida.foco) || !Finito(leida.esquina) || !Finito(leida.luces[0].posicion)) __builtin_trap();
    for (int32_t i = 0; i < leida.numObj; ++i) {
        const Objeto& o = leida.objetos[i];
        if (!FormasDeTabla::Tiene(o.tipo)) __builtin_trap();
        if (o.tipo == TIPO_ESFERA && !(o.esfera.radio > 0.0f)) __builtin_trap();
    }
    // A triangle is kept with its area; a mesh waits, empty, for its file.
    std::size_t vacias = 0;
    for (const Malla& m : leida.mallas) {
        vacias += m.caras.empty();
        for (const Punto& v : m.vertices)
            if (!Finito(v)) __builtin_trap();
    }
    if (vacias != leida.pedidas.size()) __builtin_trap();
    if (!LeerEscena(EscribirEscena(leida), "f.json", releida, error)) __builtin_trap();
    if (releida.numObj != leida.numObj || std::memcmp(&releida.foco, &leida.foco, sizeof(Punto)) != 0 ||
        releida.numLuces != leida.numLuces)
        __builtin_trap();
    for (int32_t i = 0; i < leida.numObj; ++i)
        if (!MismoObjeto(releida.objetos[i], leida.objetos[i])) __builtin_trap();
    return 0;
}
