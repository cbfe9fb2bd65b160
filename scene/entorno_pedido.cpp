/*
 * Makes the sky a scene file asks for and hands it over once complete: e.entorno is emptied at the
 * start and set at the end, so a failure or a black colour leaves none. A map is loaded by
 * EntornoDeMapa first, and its raw bytes are then hashed in a separate read.
 */
#include "scene/entorno_pedido.h"

#include <memory>
#include <new>

#include "platform/fichero.h"
#include "scene/entorno.h"
#include "scene/escena_mallas.h"

bool CargarEntorno(EscenaFichero& e, const std::string& nombre, std::string& error, uint64_t* huella) {
    e.entorno.reset();
    if (huella) *huella = 0;
    if (!e.fisica.activa) return true;
    const EntornoPedido& p = e.fisica.entorno;
    try {
        auto entorno = std::make_shared<Entorno>();
        if (p.fichero.empty()) {
            if (p.color.x == 0.0f && p.color.y == 0.0f && p.color.z == 0.0f) return true;
            *entorno = EntornoConstante(V3{p.color.x, p.color.y, p.color.z});
        } else {
            std::string porque;
            const std::string ruta = RutaDeMalla(nombre, p.fichero);
            if (!EntornoDeMapa(ruta, p.fuerza, V3{p.grados.x, p.grados.y, p.grados.z}, *entorno, porque)) {
                error = nombre + ": environment.file: " + porque;
                return false;
            }
            // A checkpoint knows its sky by this, as it knows a mesh.
            uint64_t h = HUELLA_INICIAL;
            // Each chunk's hash seeds the next, so the result is that of the whole file wherever
            // the chunks are split.
            LeerFicheroPorTrozos(ruta, std::size_t{1} << 31, Origen::Fichero, [&](const unsigned char* d, std::size_t n) {
                h = HuellaDeTexto(std::string_view(reinterpret_cast<const char*>(d), n), h);
                return true;
            });
            if (huella) *huella = h;
        }
        e.entorno = std::move(entorno);
    } catch (const std::bad_alloc&) {
        error = nombre + ": environment.file: not enough memory for its map";
        return false;
    }
    return true;
}
