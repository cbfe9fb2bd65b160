// The Win32 back end as the shared layer drives it, the counterpart of
// platform/ventanas_sdl.h. Compiled only for Windows (ZORV_CON_WIN32); the
// shared layer never sees a Win32 type.
#pragma once

#include <cstdint>

#include "platform/ventanas.h"

// Remembers the calling thread as the one that owns the windows.
bool Win32Iniciar();
void Win32Terminar();
// The work area of the primary screen (the taskbar left out).
bool Win32TamanoPantalla(int32_t& ancho, int32_t& alto);

// The native window of the layer's window: class clase (registered on first
// use), at (izquierda, arriba) with an outer size of ancho × alto, frame and
// caption included. Returns the back end's own number, 0 if it failed.
int32_t Win32CrearVentana(Ventana ventana, const char* clase, const char* titulo, int32_t izquierda,
                          int32_t arriba, int32_t ancho, int32_t alto);
void Win32DestruirVentana(int32_t nativa);
void Win32PonerTitulo(int32_t nativa, const char* titulo);
// Shows the rectangle of the ancho × alto client picture in the window, in one blit.
void Win32Presentar(int32_t nativa, const uint32_t* pixeles, int32_t ancho, int32_t alto,
                    const Rectangulo& rect);

// Owning thread: waits up to that long for native messages, dispatches them
// and turns them into the layer's requests (close, repaint).
void Win32EsperarEventos(int32_t milisegundos);
// Any thread: makes a waiting Win32EsperarEventos return.
void Win32Despertar();
