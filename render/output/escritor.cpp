#include "render/output/escritor.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/fichero.h"
#include "platform/proceso.h"
#include "render/denoise/limpieza_bandas.h"
#include "render/output/exr_crudo.h"

namespace {

struct Trabajo {
    std::vector<Destino> destinos;
    Pelicula copia;  // the picture and the sums, without the window's cells
    PuntoControl estado;
};

constexpr CanalesPelicula CANALES_COPIA{false, false};

struct Escritor {
    std::mutex candado;
    std::condition_variable hayTrabajo, hecho;
    Trabajo huecos[2];
    int enCurso = -1, pendiente = -1;
    std::vector<std::string> fallos;
    std::vector<unsigned char> bytes;  // reserved at the start for a PPM
};

// Made on first use, and never destroyed: the thread may still wait on it
// while the process exits. A child of fork() has no writer thread, so it
// makes a writer of its own.
Escritor* escritor = nullptr;
int64_t pidDelEscritor = 0;
std::mutex creacion;

struct Fallo {
    std::string nombre, linea;
};

// The denoised picture of a copy: made where it is written, by whichever
// thread writes (one at a time), by bands into planes made at its first use.
struct Limpia {
    LimpiezaPorBandas bandas;
    Pelicula imagen;  // its 8-bit picture, whole once Completar has run
    bool Preparar(const Pelicula& p, const PuntoControl& estado) {
        std::string error;
        if (!bandas.Preparar(p.ancho, p.alto)) return false;
        if ((imagen.ancho != p.ancho || imagen.alto != p.alto) &&
            !CrearPelicula(imagen, p.ancho, p.alto, CanalesPelicula{false, false}, error))
            return false;
        bandas.Empezar(p, estado.pases, imagen);
        return true;
    }
};
Limpia limpia;

// Writes every file; returns a line for each that failed. Memory can run
// short when the render workers took nearly all: that file fails, reported
// like any other, and the program goes on.
std::vector<Fallo> Escribir(const std::vector<Destino>& destinos, const Pelicula& p, const PuntoControl& estado,
                            std::vector<unsigned char>& bytes) {
    std::vector<Fallo> fallos;
    bool hayLimpia = false, limpiaHecha = false;
    for (const Destino& d : destinos) hayLimpia = hayLimpia || d.limpia;
    if (hayLimpia) limpiaHecha = limpia.Preparar(p, estado);
    // Denoised EXR files first: the bands they are written from make the
    // 8-bit picture on the way, which the other denoised files then take.
    std::vector<const Destino*> orden;
    for (const bool primero : {true, false})
        for (const Destino& d : destinos)
            if ((d.limpia && d.formato == Formato::Exr) == primero) orden.push_back(&d);
    for (const Destino* destino : orden) {
        const Destino& d = *destino;
        std::string error;
        bool bien = true;
        const Pelicula& de = d.limpia ? limpia.imagen : p;
        // EXR files are made as they are written, from the copy itself: a
        // whole file in memory would cost more than the film.
        const bool exr = d.formato == Formato::Exr;
        try {
            if (d.limpia && !limpiaHecha) {
                bien = false;
                error = "out of memory";
            } else if (!exr) {
                if (d.limpia) limpia.bandas.Completar();
                if (d.formato == Formato::Ppm)
                    BytesPpm(de, bytes);
                else
                    bien = BytesPng(de, bytes, error);
            }
        } catch (const std::bad_alloc&) {
            bien = false;
            error = "out of memory";
        }
        if (bien) {
            // Memory that runs short mid-file is that file's failure, its
            // temporary file removed as for any other.
            auto sinExcepcion = [](auto hacer) {
                return [hacer](const PonerBytes& poner) {
                    try {
                        return hacer(poner);
                    } catch (const std::bad_alloc&) {
                        return ENOMEM;
                    }
                };
            };
            const int codigo =
                !exr ? ReemplazarFichero(d.nombre, bytes.data(), bytes.size())
                : d.limpia
                    ? ReemplazarFichero(d.nombre, sinExcepcion([&](const PonerBytes& poner) {
                          return EscribirExrColorPorFilas([](int32_t y) { return limpia.bandas.Fila(y); }, p.ancho,
                                                          p.alto, poner);
                      }))
                    : ReemplazarFichero(d.nombre, sinExcepcion([&](const PonerBytes& poner) {
                          return EscribirExrPorFilas(estado, p, poner);
                      }));
            if (codigo != 0) error = TextoDeError(codigo);
            bien = codigo == 0;
        }
        if (!bien) fallos.push_back({d.nombre, "zorvpath: could not save " + d.nombre + ": " + error});
    }
    return fallos;
}

// The files whose latest write failed, whoever wrote them.
std::mutex candadoSinGuardar;
std::vector<std::string> sinGuardar;

// A file written since is no longer one that failed.
void Anotar(const std::vector<Destino>& destinos, const std::vector<Fallo>& fallos,
            std::vector<std::string>& lineas) {
    std::lock_guard<std::mutex> l(candadoSinGuardar);
    for (const Destino& d : destinos) std::erase(sinGuardar, d.nombre);
    for (const Fallo& f : fallos) {
        lineas.push_back(f.linea);
        sinGuardar.push_back(f.nombre);
    }
}

// Without the thread or its memory the render thread writes by itself,
// which is slower but loses nothing.
std::vector<std::string> fallosSinEscritor;

void Trabajar(Escritor* e) {
    std::unique_lock<std::mutex> l(e->candado);
    for (;;) {
        e->hayTrabajo.wait(l, [&] { return e->pendiente >= 0; });
        e->enCurso = e->pendiente;
        e->pendiente = -1;
        l.unlock();
        const Trabajo& t = e->huecos[e->enCurso];
        const std::vector<Fallo> fallos = Escribir(t.destinos, t.copia, t.estado, e->bytes);
        l.lock();
        Anotar(t.destinos, fallos, e->fallos);
        e->enCurso = -1;
        e->hecho.notify_all();
    }
}

// Both copies at p's size, as the writer's, or for a large film one alone
// (ConDosCopias); false without the memory.
bool CopiasDe(Escritor& e, const Pelicula& p) {
    for (int i = 0; i < 2; ++i) {
        Trabajo& t = e.huecos[i];
        if (i == 1 && !ConDosCopias(p.ancho, p.alto)) {
            t.copia = Pelicula{};
            continue;
        }
        if (t.copia.ancho == p.ancho && t.copia.alto == p.alto) continue;
        std::string error;
        if (!CrearPelicula(t.copia, p.ancho, p.alto, CANALES_COPIA, error)) return false;
    }
    return true;
}

bool TieneCopias(const Escritor& e, const Pelicula& p) {
    return e.huecos[0].copia.ancho == p.ancho && e.huecos[0].copia.alto == p.alto &&
           (!ConDosCopias(p.ancho, p.alto) ||
            (e.huecos[1].copia.ancho == p.ancho && e.huecos[1].copia.alto == p.alto));
}

// nullptr when no writer thread could be had.
Escritor* ElEscritor() {
    std::lock_guard<std::mutex> l(creacion);
    if (escritor == nullptr || pidDelEscritor != IdDeProceso()) {
        escritor = nullptr;
        pidDelEscritor = IdDeProceso();
        Escritor* nuevo = new (std::nothrow) Escritor;
        if (nuevo == nullptr) return nullptr;
        try {
            std::thread(Trabajar, nuevo).detach();
        } catch (const std::exception&) {
            delete nuevo;
            return nullptr;
        }
        escritor = nuevo;
    }
    return escritor;
}

}  // namespace

bool IniciarEscritor(const Pelicula& p) {
    Escritor* e = ElEscritor();
    if (e == nullptr) return false;
    std::lock_guard<std::mutex> l(e->candado);
    try {
        e->bytes.reserve(BytesDePpm(p.ancho, p.alto));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return CopiasDe(*e, p);
}

void EntregarFotos(const std::vector<Destino>& destinos, const Pelicula& p, const PuntoControl& estado) {
    Escritor* activo = ElEscritor();
    // A film of another size than the copies waits until the writer is idle.
    if (activo != nullptr) {
        std::unique_lock<std::mutex> l(activo->candado);
        if (!TieneCopias(*activo, p)) {
            activo->hecho.wait(l, [&] { return activo->pendiente < 0 && activo->enCurso < 0; });
            if (!CopiasDe(*activo, p)) activo = nullptr;
        }
    }
    if (activo == nullptr) {
        static std::vector<unsigned char> bytes;
        Anotar(destinos, Escribir(destinos, p, estado, bytes), fallosSinEscritor);
        return;
    }
    Escritor& e = *activo;
    {
        std::unique_lock<std::mutex> l(e.candado);
        // With one copy, a snapshot waits for the write of the one before.
        if (!ConDosCopias(p.ancho, p.alto)) e.hecho.wait(l, [&] { return e.enCurso < 0; });
        const int hueco = e.pendiente >= 0 ? e.pendiente : (e.enCurso == 0 ? 1 : 0);
        Trabajo& t = e.huecos[hueco];
        // A replaced snapshot's files are still written, with the newer picture.
        if (e.pendiente < 0) t.destinos.clear();
        for (const Destino& d : destinos) {
            bool ya = false;
            for (const Destino& o : t.destinos) ya = ya || o.nombre == d.nombre;
            if (!ya) t.destinos.push_back(d);
        }
        bool conSuma = false;
        for (const Destino& d : t.destinos) conSuma = conSuma || d.formato == Formato::Exr || d.limpia;
        CopiarPelicula(t.copia, p, conSuma);
        t.estado = estado;
        e.pendiente = hueco;
    }
    e.hayTrabajo.notify_one();
}

void EsperarEscritor() {
    Escritor* e = ElEscritor();
    if (e == nullptr) return;
    std::unique_lock<std::mutex> l(e->candado);
    e->hecho.wait(l, [&] { return e->pendiente < 0 && e->enCurso < 0; });
}

std::vector<std::string> TomarFallos() {
    std::vector<std::string> fallos;
    fallos.swap(fallosSinEscritor);
    if (Escritor* e = ElEscritor()) {
        std::lock_guard<std::mutex> l(e->candado);
        fallos.insert(fallos.end(), e->fallos.begin(), e->fallos.end());
        e->fallos.clear();
    }
    return fallos;
}

std::vector<std::string> FicherosSinGuardar() {
    std::lock_guard<std::mutex> l(candadoSinGuardar);
    return sinGuardar;
}
