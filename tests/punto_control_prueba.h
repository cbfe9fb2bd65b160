// A checkpoint read back whole by the tests that run the program.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pelicula_prueba.h"
#include "platform/fichero.h"
#include "render/checkpoint/punto_control.h"

// The render stored in a checkpoint, or a failure of the test.
struct Guardado {
    PuntoControl estado;
    std::unique_ptr<Pelicula> sumas = std::make_unique<Pelicula>();
};

inline Guardado Leer(const std::filesystem::path& ruta) {
    Guardado g;
    NuevaPelicula(*g.sumas, ANCHO, ALTO, CanalesPelicula{false, false});
    std::vector<unsigned char> bytes;
    EXPECT_EQ(LeerFicheroEntero(ruta.string(), bytes, 64u << 20), 0) << ruta;
    std::string error;
    EXPECT_TRUE(LeerExr(bytes, g.estado, *g.sumas, error)) << ruta << ": " << error;
    return g;
}
