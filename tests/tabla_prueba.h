// Fixture of the search tests: the object table, with its prepared search
// table, is the test's own and is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "scene/escena.h"
#include "scene/interseccion.h"

class TablaPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(guardados_, objetos, sizeof objetos);
        guardado_ = numObj;
    }
    void TearDown() override {
        std::memcpy(objetos, guardados_, sizeof objetos);
        numObj = guardado_;
        PrepararObjetos();
    }

private:
    Objeto guardados_[MAX_OBJETOS];
    int32_t guardado_ = 0;
};
