// The SDL2 back end as the shared layer drives it. Compiled only when SDL2 is
// found (ZORV_CON_SDL); the shared layer never sees an SDL type.
#pragma once

#include <cstdint>

#include "platform/ventanas.h"

// False when no real display can be opened.
bool SdlIniciar();
void SdlTerminar();
// The desktop of the first display, as SDL reports it.
bool SdlTamanoPantalla(int32_t& ancho, int32_t& alto);

// Returns the back end's own number for the new window, 0 if it failed.
int32_t SdlCrearVentana(Ventana ventana, const char* titulo, int32_t izquierda, int32_t arriba,
                        int32_t ancho, int32_t alto);
void SdlDestruirVentana(int32_t nativa);
void SdlPonerTitulo(int32_t nativa, const char* titulo);
// Shows the rectangle of the ancho × alto client picture in the window.
void SdlPresentar(int32_t nativa, const uint32_t* pixeles, int32_t ancho, int32_t alto,
                  const Rectangulo& rect);

// Main thread: waits up to that long for window events and turns them into
// the layer's requests (close, repaint).
void SdlEsperarEventos(int32_t milisegundos);
// Any thread: makes a waiting SdlEsperarEventos return.
void SdlDespertar();
