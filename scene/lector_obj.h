// An OBJ model read from its bytes piece by piece, as they come off the
// disk. Each line is checked as it ends, the first faulty one refused with
// its number; of the rest only what tinyobjloader takes of the model is
// kept, its v, vn, vt and f statements, for it to parse once the file has
// ended. Comments, groups and every other line cost no memory, however long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/malla.h"

class LectorObj {
public:
    explicit LectorObj(std::string ruta) : ruta_(std::move(ruta)) {}

    // The next bytes of the file; false once a line is refused, when the
    // rest need not be read.
    bool Tomar(const char* datos, std::size_t n);

    // After the last bytes: the model placed by c, as LeerObj describes it.
    LecturaObj Terminar(Colocacion c, Material material, Malla& malla);

    // The first vertex or normal of malla, as Terminar made it and moved
    // since, that is not finite: "FILE:LINE: the vertex is not finite " +
    // porque, LINE its v or vn line; empty when all are.
    std::string NoFinito(const Malla& malla, const std::string& porque) const;

private:
    enum class Estado { Blancos, Orden, Numeros, Todo, Fuera };

    void Caracter(char c);
    void FinDeLinea();

    std::string ruta_;
    std::string error_;
    std::string modelo_;  // the kept lines, for tinyobjloader
    std::vector<uint32_t> lineasV_, lineasVn_;  // the line of each kept v and vn
    struct Cuentas {
        int64_t v = 0, vn = 0, vt = 0, triangulos = 0;
    } cuentas_;
    int64_t numero_ = 1;  // of the line in hand
    int64_t caras_ = 0;   // f lines kept
    static constexpr int64_t CARAS_POR_GRUPO = 1 << 16;

    // The line in hand, from its first word: all of an f line, of a v, vn
    // or vt line its first numbers only (tinyobjloader reads six at most).
    std::string linea_;
    Estado estado_ = Estado::Blancos;
    bool soloBlancos_ = true;   // its leading blanks are spaces and tabs, as tinyobjloader skips
    bool trasRetorno_ = false;  // the last byte ended a line with \r: a \n next is that line's
    bool enPalabra_ = false, enPalabraTiny_ = false;
    int palabras_ = 0, palabrasTiny_ = 0;  // after the order: by our blanks, and by tinyobjloader's
};
