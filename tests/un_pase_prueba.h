// One whole pass of a scene with the current settings, in the default mode
// or shared out to three workers, for tests that compare what the two modes
// record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"

inline std::unique_ptr<Pelicula> UnPaseDe(const Escena& e, uint32_t semilla, bool repartido, bool rasgos,
                                          Muestreo muestreo = Muestreo::sobol) {
    SembrarAleatorio(semilla);
    TOTAL = 1;
    Pelicula pelicula;
    NuevaPelicula(pelicula);
    pelicula.rasgos = rasgos;
    Corrida c;
    c.escena = &e;
    c.pelicula = &pelicula;
    c.semilla = semilla;
    c.muestreo = muestreo;
    if (repartido) {
        EXPECT_EQ(IniciarReparto(3), 3);
        EXPECT_TRUE(RayTracingRepartido(c, TOTAL));
        TerminarReparto();
    } else {
        EXPECT_TRUE(RayTracing(c));
    }
    Volcar(pelicula);
    return Copia(pelicula);
}
