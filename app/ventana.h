// The preview window: its class, its procedure and the start-up steps that
// open it and serve its messages.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ventanas.h"

inline constexpr const char* NombreClase = "MiClase";
inline constexpr const char* TituloVentana = "ZorvPATH, PathTracing SIMPLE";
// The usual application-workspace grey.
inline constexpr uint32_t COLOR_FONDO = 0xABABABu;
// Taken as the client area: the picture at rows 1 to 600, background around
// it. A Win32 window takes it as its outer size (platform/ventanas.h).
inline constexpr int32_t ANCHO_VENTANA = 810;
inline constexpr int32_t ALTO_VENTANA = 640;

// Written once by the main thread before the render thread starts.
extern Ventana hwnd_g;

intptr_t WndProc(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam);

// Escape or Q: close as the close box does; S: snapshots after the pass in
// hand; Space: pause or resume; D: the denoised preview or the raw one.
// Other keys do nothing.
void AtenderTecla(Ventana ventana, uint32_t tecla);

// One paint of a row-major picture alto rows of ancho: row r at client row alto − r.
void PintarImagen(Ventana ventana, const std::atomic<uint32_t>* celdas, int32_t ancho, int32_t alto);

bool RegistrarClaseVentana();
Ventana CrearVentanaPrevia();
// Shows the window and paints it at once.
void MostrarVentanaPrevia(Ventana ventana);
void GuardarVentana(Ventana ventana);
// The render thread's requests to the window in hwnd_g; safe from any thread
// once hwnd_g is set.
void RepintarPrevia();
void CerrarPrevia();

// Serves the window until it is gone; returns the wParam of the last message fetched.
uintptr_t BucleMensajes(Ventana ventana);
