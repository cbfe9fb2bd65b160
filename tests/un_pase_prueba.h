// One whole pass of the current scene and settings into the global film, in
// the default mode or shared out to three workers, for tests that compare
// what the two modes record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"

inline std::unique_ptr<Pelicula> UnPaseDe(uint32_t semilla, bool repartido, bool rasgos) {
    SembrarAleatorio(semilla);
    semillaInicial = semilla;
    TOTAL = 1;
    NuevaPelicula(pelicula);
    pelicula.rasgos = rasgos;
    if (repartido) {
        EXPECT_EQ(IniciarReparto(3), 3);
        EXPECT_TRUE(RayTracingRepartido(pelicula));
        TerminarReparto();
    } else {
        EXPECT_TRUE(RayTracing(pelicula));
    }
    Volcar(pelicula);
    return Copia(pelicula);
}
