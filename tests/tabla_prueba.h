// Fixture of the search tests: a scene of the test's own, with its prepared
// search table.
#pragma once

#include <gtest/gtest.h>

#include "scene/escena.h"
#include "scene/interseccion.h"

class TablaPrueba : public ::testing::Test {
protected:
    Escena escena;

    // The objects of the table, prepared.
    void Poner(std::vector<Objeto> lista) {
        escena.objetos = std::move(lista);
        PrepararEscena(escena);
    }
};
