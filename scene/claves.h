// What an entry of a kind table (a shape, a light, a material) is written
// against to read its keys from a scene file, to write them back, and to be
// moved by the look_at camera.
#pragma once

#include <string>

#include "scene/limites.h"
#include "scene/punto.h"

// Every failure ends the reading with one line naming the key's path.
struct LectorClaves {
    virtual bool Tiene(const char* clave) = 0;
    virtual Punto Terna(const char* clave) = 0;                   // required [x, y, z]
    virtual void Ternas(const char* clave, Punto* p, int n) = 0;  // required list of n of them
    virtual float Real(const char* clave) = 0;                    // required number, finite as a float
    virtual double Doble(const char* clave) = 0;                  // required number, kept a double
    virtual std::string Texto(const char* clave, const char* siNo) = 0;  // required string, not empty
    [[noreturn]] virtual void Rechazar(const char* clave, const std::string& que) = 0;

    float Real(const char* clave, float siFalta) { return Tiene(clave) ? Real(clave) : siFalta; }

protected:
    ~LectorClaves() = default;
};

// A colour or intensity of three components from 0 to maximo, or the key refused.
inline void TernaEnRango(LectorClaves& l, Punto p, const char* clave, float maximo) {
    if (p.x < 0.0f || p.y < 0.0f || p.z < 0.0f) l.Rechazar(clave, "must have no component below 0");
    if (p.x > maximo || p.y > maximo || p.z > maximo)
        l.Rechazar(clave, "must have no component above " + TextoDeLimite(maximo));
}

// Each key with the fewest digits that read back to its value.
struct EscritorClaves {
    virtual void Terna(const char* clave, Punto p) = 0;
    virtual void Real(const char* clave, float f) = 0;
    virtual void Doble(const char* clave, double d) = 0;

protected:
    ~EscritorClaves() = default;
};

// The look_at camera's rigid move (scene/encuadre.h).
struct Movimiento {
    virtual Punto Lugar(Punto p) const = 0;
    virtual Punto Direccion(Punto d) const = 0;

protected:
    ~Movimiento() = default;
};
