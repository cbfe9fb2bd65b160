// The snapshots: the one routine that the schedule, the last pass of a
// batch, S in the window and the end of the program all go through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/checkpoint/punto_control.h"

constexpr const char* NOMBRE_FOTO = "ZorvRay.ppm";

// An EXR is written at most this often when passes are fast; a snapshot for
// any reason but the schedule writes it regardless.
constexpr int64_t INTERVALO_EXR_MS = 5000;

enum class MotivoFoto { Programada, Ultima, Pedida, Final };

// The files every snapshot writes, chosen by their extensions (checked
// beforehand), and those that get its denoised picture (--denoised);
// ZorvRay.ppm until this is called. Before the render starts.
void ElegirFotos(const std::vector<std::string>& nombres, const std::vector<std::string>& limpias = {});
// Whether a checkpoint is among them (a denoised .exr is a picture alone).
bool FotosConExr();

// Render thread, between passes, with the film's picture and sums those of
// the whole pass described by estado: hands them to the writer thread and names each
// file on consola ("\nGuardando NAME..."). A file that cannot be written is
// reported in a note afterwards, and the old file stays.
void HacerFoto(const Pelicula& p, MotivoFoto motivo, const PuntoControl& estado);

// Render thread: prints the failures the writer has found so far.
void AvisarFallosDeFotos();

// Starts the writer thread for the film's size; see IniciarEscritor.
void IniciarFotos(const Pelicula& p);

// Waits until every snapshot handed over is on disk, then reports failures.
void TerminarFotos();

// The files whose latest snapshot failed, so that they lack the picture
// they were meant to hold; empty when all went well.
std::vector<std::string> FotosSinGuardar();
