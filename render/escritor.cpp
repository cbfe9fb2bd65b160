#include "render/escritor.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/fichero.h"
#include "platform/proceso.h"

namespace {

struct Trabajo {
    std::vector<Destino> destinos;
    Pixel imagen[ANCHO][ALTO];
    Punto suma[ANCHO][ALTO];
    PuntoControl estado;
};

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

// Writes every file; returns a line for each that failed. Memory can run
// short when the render workers took nearly all: that file fails, reported
// like any other, and the program goes on.
std::vector<Fallo> Escribir(const std::vector<Destino>& destinos, const Pixel (&imagen)[ANCHO][ALTO],
                            const Punto (&suma)[ANCHO][ALTO], const PuntoControl& estado,
                            std::vector<unsigned char>& bytes) {
    std::vector<Fallo> fallos;
    for (const Destino& d : destinos) {
        std::string error;
        bool bien = true;
        try {
            switch (d.formato) {
                case Formato::Ppm: BytesPpm(imagen, bytes); break;
                case Formato::Png: bien = BytesPng(imagen, bytes, error); break;
                case Formato::Exr: bien = BytesExr(estado, suma, bytes, error); break;
            }
        } catch (const std::bad_alloc&) {
            bien = false;
            error = "out of memory";
        }
        if (bien) {
            const int codigo = ReemplazarFichero(d.nombre, bytes.data(), bytes.size());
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
        const std::vector<Fallo> fallos = Escribir(t.destinos, t.imagen, t.suma, t.estado, e->bytes);
        l.lock();
        Anotar(t.destinos, fallos, e->fallos);
        e->enCurso = -1;
        e->hecho.notify_all();
    }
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
            nuevo->bytes.reserve(BYTES_PPM);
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

bool IniciarEscritor() { return ElEscritor() != nullptr; }

void EntregarFotos(const std::vector<Destino>& destinos, const Pixel (&imagen)[ANCHO][ALTO],
                   const Punto (&suma)[ANCHO][ALTO], const PuntoControl& estado) {
    Escritor* escritor = ElEscritor();
    if (escritor == nullptr) {
        static std::vector<unsigned char> bytes;
        Anotar(destinos, Escribir(destinos, imagen, suma, estado, bytes), fallosSinEscritor);
        return;
    }
    Escritor& e = *escritor;
    {
        std::lock_guard<std::mutex> l(e.candado);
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
        for (const Destino& d : t.destinos) conSuma = conSuma || d.formato == Formato::Exr;
        std::memcpy(t.imagen, imagen, sizeof t.imagen);
        if (conSuma) std::memcpy(t.suma, suma, sizeof t.suma);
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
