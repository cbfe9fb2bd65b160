// The mouse as the window layer's Raton messages carry it: wParam holds the
// action, the buttons held and the shift key; lParam the client-area point
// (x in the low 16 bits, y in the next, each signed), or for the wheel its
// steps away from the user.
#pragma once

#include <cstdint>

enum class AccionRaton : uint32_t { pulsar = 1, soltar = 2, mover = 3, rueda = 4 };

constexpr uint32_t BOTON_IZQUIERDO = 1, BOTON_MEDIO = 2, BOTON_DERECHO = 4;

struct EventoRaton {
    AccionRaton accion = AccionRaton::mover;
    uint32_t botones = 0;  // held after the event; for pulsar and soltar, the button itself in boton
    uint32_t boton = 0;
    bool mayusculas = false;
    int32_t x = 0, y = 0;  // the client-area point; the wheel's steps in x
};

constexpr uintptr_t EmpaquetarRaton(const EventoRaton& e) {
    return static_cast<uintptr_t>(e.accion) | uintptr_t{e.botones} << 8 | uintptr_t{e.boton} << 16 |
           uintptr_t{e.mayusculas} << 24;
}
constexpr intptr_t EmpaquetarPunto(int32_t x, int32_t y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

constexpr EventoRaton LeerRaton(uintptr_t wParam, intptr_t lParam) {
    EventoRaton e;
    e.accion = static_cast<AccionRaton>(wParam & 0xFF);
    e.botones = static_cast<uint32_t>(wParam >> 8 & 0xFF);
    e.boton = static_cast<uint32_t>(wParam >> 16 & 0xFF);
    e.mayusculas = (wParam >> 24 & 1) != 0;
    if (e.accion == AccionRaton::rueda) {
        e.x = static_cast<int32_t>(lParam);
    } else {
        e.x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
        e.y = static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16 & 0xFFFF);
    }
    return e;
}
