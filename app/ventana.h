// The preview window: its class, its procedure and the start-up steps that
// open it and serve its messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/camara_ventana.h"
#include "platform/ventanas.h"
#include "render/film/pelicula.h"
#include "render/passes/control.h"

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

// The film the window paints, the render its keys control and the camera
// its mouse and keys move (nullptr: none); set by the main thread before
// the window is made.
void MostrarPelicula(const Pelicula* pelicula, ControlRender* control, CamaraVentana* camara = nullptr);

// The window's title: TituloVentana, then the last whole pass, "paused"
// and "denoised" where they hold.
std::string TituloActual();

intptr_t WndProc(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam);

// Escape or Q: close as the close box does; S: snapshots after the pass in
// hand; Space: pause or resume; D: the denoised preview or the raw one;
// the camera's keys (app/camara_ventana.h). Other keys, and the repeats of
// a held key other than flying, do nothing.
void AtenderTecla(Ventana ventana, uint32_t tecla, bool repite = false);

// The window's client area for a picture, and the step of its pixels shown:
// 1, or for a picture beyond 800 x 600 that does not fit the screen the least
// whole step that makes it fit, every paso-th pixel of every paso-th row.
struct Encaje {
    int32_t paso = 1;
    int32_t ancho = ANCHO_VENTANA, alto = ALTO_VENTANA;
    bool conImagen = true;  // false: nobody can see it, so no picture is kept or painted
};

// pantallaAncho 0: no screen to fit; either way within the window layer's side.
Encaje EncajarImagen(int32_t ancho, int32_t alto, int32_t pantallaAncho, int32_t pantallaAlto);

// One paint of a row-major picture alto rows of ancho: row r at client row
// alto − r, or with a step, shown row r / paso at client row alto / paso − r / paso.
void PintarImagen(Ventana ventana, const std::atomic<uint32_t>* celdas, int32_t ancho, int32_t alto,
                  int32_t paso = 1);

bool RegistrarClaseVentana();
// For the film's picture, scaled to the screen if need be. Without a picture
// (no screen to show it on) the window is one pixel that is never painted,
// so any size of film has one and the film needs no packed cells.
Ventana CrearVentanaPrevia(int32_t anchoImagen = 800, int32_t altoImagen = 600, bool conImagen = true);
// Shows the window and paints it at once.
void MostrarVentanaPrevia(Ventana ventana);
void GuardarVentana(Ventana ventana);
// The render thread's requests to the window in hwnd_g; safe from any thread
// once hwnd_g is set.
void RepintarPrevia();
void CerrarPrevia();

// Serves the window until it is gone; returns the wParam of the last message fetched.
uintptr_t BucleMensajes(Ventana ventana);
