// The scene file: the built-in scenes written and read back to the bit, bad
// files refused with the key or the place, the look_at camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "scene/escena.h"
#include "scene/escena_fichero.h"
#include "scene/formas.h"
#include "scene/interseccion.h"
#include "tabla_prueba.h"

namespace {

// Compares two scenes by their bytes: size, camera, lights, constants, then the objects one by one
// through MismoObjeto. Counts are settled before the arrays they bound, so no loop or memcmp runs
// past what either scene holds. Of the lights only the first numLuces are looked at; whatever lies
// in later slots does not count.
bool MismosBits(const EscenaFichero& a, const EscenaFichero& b) {
    if (a.ancho != b.ancho || a.alto != b.alto || a.numObj != b.numObj) return false;
    // Bytes and not ==, because 0.0f == -0.0f holds while their bits differ; a camera that came
    // back with the other zero has to count as changed.
    if (std::memcmp(&a.foco, &b.foco, sizeof(Punto)) != 0 || std::memcmp(&a.esquina, &b.esquina, sizeof(Punto)) != 0)
        return false;
    // The order of the tests matters: numLuces is found equal first, and the short circuit then
    // lets the length taken from a serve for b as well.
    if (a.numLuces != b.numLuces ||
        std::memcmp(a.luces, b.luces, sizeof(Luz) * static_cast<std::size_t>(a.numLuces)) != 0 ||
        std::memcmp(&a.constantes, &b.constantes, sizeof a.constantes) != 0)
        return false;
    // numObj was found equal at the top, so one index walks both lists. The order of the objects
    // is part of the comparison: the same objects in another order are a different scene.
    for (int32_t i = 0; i < a.numObj; ++i)
        if (!MismoObjeto(a.objetos[i], b.objetos[i])) return false;
    return true;
}

// A small valid scene with one spot to put a fault in.
std::string Ejemplo(const std::string& cabeza, const std::string& objeto,
                   const std::string& material = R"("gris": {"color": [0.5, 0.5, 0.5]})") {
    // The pieces are pasted in as raw JSON. A cabeza that is not empty must end in its own comma,
    // as the camera follows it directly. The objeto comes after the comma of a fixed sphere, so it
    // may not be empty, and it lands at objects[1], the index the expected messages carry. A
    // material given here replaces the default whole, and must still define "gris", which the
    // fixed sphere names.
    return "{" + cabeza + R"("camera": {"eye": [0, 0, 693], "corner": [-400, -300, 0]},
  "lights": [{"position": [0, 750, -2250]}],
  "materials": {)" + material + R"(},
  "objects": [
    {"type": "sphere", "center": [0, 0, -2000], "radius": 300, "material": "gris"},
    )" + objeto + "\n  ]\n}\n";
}

// A sound second object, for the tests whose fault or value of interest lies elsewhere; Ejemplo
// would leave a dangling comma without one.
const std::string ESFERA = R"({"type": "sphere", "center": [1, 2, 3], "radius": 4, "material": "gris"})";

// For texts that must be read. EXPECT_TRUE records a refusal with its message but does not stop
// the test, so the scene comes back even then; callers that go on to index objects or lights check
// the count with an ASSERT where it matters.
EscenaFichero LeerBien(const std::string& texto) {
    EscenaFichero e;
    std::string error;
    EXPECT_TRUE(LeerEscena(texto, "s.json", e, error)) << error;
    return e;
}

// The one line the reader gives for a file it refuses; empty if it reads it.
std::string Rechazo(const std::string& texto) {
    // The result is the message itself, so an accepted file gives the empty string. That serves
    // both ways: a bad file wrongly accepted fails against its expected message, and a good one is
    // checked by comparing with "".
    EscenaFichero e;
    std::string error;
    return LeerEscena(texto, "s.json", e, error) ? std::string() : error;
}

}  // namespace

using EscenaFicheroPrueba = TablaPrueba;

// Written and read back, each built-in scene is the very records its builder
// makes: every float to the bit, the objects in their order.
TEST_F(EscenaFicheroPrueba, LasEscenasPropiasVuelvenIguales) {
    // Both scenes are built in turn into the one escena of the fixture, so the second is taken
    // from a table that the first has already filled.
    for (const int32_t cual : {1, 0}) {
        EscenaPropia(escena, cual);
        EscenaFichero propia;
        // The picture size is handed over beside the scene, and MismosBits compares it too, so the
        // writer has to carry it through the text along with the records.
        TomarEscena(propia, escena, 800, 600);
        const EscenaFichero leida = LeerBien(EscribirEscena(propia));
        EXPECT_TRUE(MismosBits(propia, leida)) << EscribirEscena(propia);
        // A fixed count, since two scenes cut short in the same way would still agree with each
        // other.
        EXPECT_EQ(leida.numObj, 9);
    }
}

// Found by the fuzz target: a look_at camera can leave a -0 in the scene,
// which the file must keep.
TEST(EscenaFichero, UnCeroNegativoVuelveIgual) {
    EscenaFichero e = LeerBien(Ejemplo("", ESFERA));
    // The sign is put straight into the records, not in the text, so the trip starts from a real
    // -0 whatever the reader makes of one. An EXPECT_EQ on the values could not see it lost, as -0
    // equals 0; MismosBits compares the light's bytes and can.
    e.objetos[0].esfera.centro.x = -0.0f;
    e.luces[0].posicion.y = -0.0f;
    const EscenaFichero leida = LeerBien(EscribirEscena(e));
    EXPECT_TRUE(MismosBits(e, leida)) << EscribirEscena(e);
}

// A quad and a disk are read into their records, written with every float
// to the bit and read back the same.
TEST(EscenaFichero, CuadrosYDiscosVuelvenIguales) {
    // Ejemplo puts its own sphere first, so the quad is objects[1] and the disk objects[2]. The
    // value 0.1 has no exact float, which makes it a real test of the digits written.
    const EscenaFichero e = LeerBien(Ejemplo("", R"({"type": "quad", "corner": [1, 2, 3.25], "edge1": [0.1, 0, -2], "edge2": [0, 7, 0], "material": "gris"},
    {"type": "disk", "center": [-4, 5, 6], "normal": [0, -3, 0.5], "radius": 2.5, "material": "gris"})"));
    // An ASSERT, since the lines below index up to objetos[2].
    ASSERT_EQ(e.numObj, 3);
    ASSERT_EQ(e.objetos[1].tipo, TIPO_CUADRO);
    // The type is asserted before the record is taken out, because RegistroDe is told by its
    // template argument which kind of record to give.
    const Cuadro c = RegistroDe<Cuadro>(e.objetos[1]);
    EXPECT_EQ(c.esquina.z, 3.25f);
    EXPECT_EQ(c.lado1.x, 0.1f);
    // The x of the cross product is 0 * 0 - (-2) * 7 = 14. It is not 1, so the stored normal keeps
    // the length of the product, which is the area of the quad's parallelogram.
    EXPECT_EQ(c.normal.x, 14.0f);  // edge1 x edge2
    ASSERT_EQ(e.objetos[2].tipo, TIPO_DISCO);
    const Disco d = RegistroDe<Disco>(e.objetos[2]);
    EXPECT_EQ(d.normal.y, -3.0f);  // as given: the shading normalises it
    EXPECT_EQ(d.radio, 2.5f);
    const std::string escrita = EscribirEscena(e);
    // The text is checked as well as the trip: 0.1 must come out as 0.1 and not as the long
    // decimal expansion of its float, in this order of keys and with this spacing.
    EXPECT_NE(escrita.find(R"("type": "quad", "corner": [1, 2, 3.25], "edge1": [0.1, 0, -2], "edge2": [0, 7, 0])"),
              std::string::npos)
        << escrita;
    EXPECT_TRUE(MismosBits(e, LeerBien(escrita))) << escrita;
}

// Leaves keys out and checks what the reader fills in. Comparisons are exact, so each expected
// value has to be written in the type of its field: float literals for the float fields, a plain
// double for the refraction index.
TEST(EscenaFichero, LosValoresQueFaltanSonLosDescritos) {
    const EscenaFichero e = LeerBien(Ejemplo("", ESFERA));
    EXPECT_EQ(e.ancho, 800);
    EXPECT_EQ(e.alto, 600);
    // A reference into e, so it lasts as long as e does; it is used again further down, after
    // other scenes have been read.
    const Material& m = e.objetos[1].material;
    EXPECT_EQ(m.color2.x, 0.5f);  // path_color follows color
    EXPECT_EQ(m.color3.x, 0.5f);
    EXPECT_EQ(m.reflexion, 0.0f);
    EXPECT_EQ(m.refraccion, 0.0f);
    EXPECT_EQ(m.brillo, 128.0f);
    // 16 and 8192 are the two ends of the range of sizes, and both are accepted; 15 and 8193 are
    // among the refused files below. The material gives a path_color of its own, which must then
    // win over color.
    const EscenaFichero g = LeerBien(Ejemplo(R"("width": 16, "height": 8192,)", ESFERA,
                                            R"("gris": {"color": [1, 0, 0], "path_color": [0, 1, 0]})"));
    EXPECT_EQ(g.ancho, 16);
    EXPECT_EQ(g.alto, 8192);
    EXPECT_EQ(g.objetos[1].material.color2.y, 1.0f);
    const EscenaFichero brilla =
        LeerBien(Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "emission": [4, 2.5, 0.125]})"));
    // 4, 2.5 and 0.125 are exact in binary, so the comparison tests the reading and not the
    // rounding. The trip that follows shows that emission is written too.
    EXPECT_EQ(brilla.objetos[1].material.emision.y, 2.5f);
    EXPECT_TRUE(MismosBits(brilla, LeerBien(EscribirEscena(brilla))));
    EXPECT_EQ(e.objetos[1].material.emision.x, 0.0f);
    // Equal only if the field is a double read as a double: 1.33 passed through a float would come
    // back slightly different.
    EXPECT_EQ(m.indiceRefraccion, 1.33);
    ASSERT_EQ(e.numLuces, 1);
    EXPECT_EQ(e.luces[0].intensidad, 1.0f);
    EXPECT_EQ(e.luces[0].arista, 30.0f);
    EXPECT_EQ(e.constantes.ambiente, 0.0f);
    EXPECT_EQ(e.constantes.atenuacion[0], 1.0f);
    EXPECT_EQ(e.constantes.atenuacion[1], 0.0f);
    EXPECT_EQ(e.constantes.atenuacion[2], 1e-7f);
}

// Every light and constant away from its default is written and read back
// to the bit, the refraction index as the double it is; at their defaults
// they are not written at all, nor the kind of a point light.
TEST(EscenaFichero, LasLucesYLasConstantesVuelvenIguales) {
    // Each light strays from the defaults in its own way: an edge of 0, which must not be taken
    // for a missing one and turned into 30; a kind that is spelt out; keys in another order. The
    // index 1.5000000000000002 is the double next after 1.5, so a pass through a float anywhere
    // would flatten it to 1.5.
    const EscenaFichero e = LeerBien(R"({"camera": {"eye": [0, 0, 693], "corner": [-400, -300, 0]},
      "lights": [{"position": [1, 2, 3], "intensity": 0.3, "cube_edge": 0},
                 {"type": "point", "position": [4, 5, 6]}, {"position": [7, 8, 9], "cube_edge": 12.5, "intensity": 2}],
      "ambient": 0.1, "attenuation": [2, 0.001, 3e-8],
      "materials": {"vidrio": {"color": [1, 1, 1], "refraction": 0.5, "refraction_index": 1.5000000000000002}},
      "objects": [{"type": "sphere", "center": [0, 0, -2000], "radius": 300, "material": "vidrio"}]})");
    // Guards the indexing of luces[2] just below.
    ASSERT_EQ(e.numLuces, 3);
    EXPECT_EQ(e.luces[2].posicion.z, 9.0f);
    EXPECT_EQ(e.luces[2].intensidad, 2.0f);
    EXPECT_EQ(e.luces[0].arista, 0.0f);
    EXPECT_EQ(e.constantes.atenuacion[2], 3e-8f);
    EXPECT_EQ(e.objetos[0].material.indiceRefraccion, 1.5000000000000002);
    const std::string escrita = EscribirEscena(e);
    EXPECT_TRUE(MismosBits(e, LeerBien(escrita))) << escrita;
    // A search for the bare word works because nothing else here would write it: a plane has a key
    // of that name, so adding one to this scene would break the check.
    EXPECT_EQ(escrita.find("point"), std::string::npos) << "the first kind of light is not named";
    // A scene with everything at its default, for the other half of the check: each key must
    // appear in the text of the first scene and be absent from this one.
    const std::string llana = EscribirEscena(LeerBien(Ejemplo("", ESFERA)));
    for (const char* clave : {"intensity", "cube_edge", "ambient", "attenuation", "refraction_index"}) {
        EXPECT_NE(escrita.find(clave), std::string::npos) << clave;
        EXPECT_EQ(llana.find(clave), std::string::npos) << clave;
    }
}

// Each bad file is refused with the file's name and the key's path, or the
// line and column of a syntax error.
TEST(EscenaFichero, LosFicherosMalosDicenDondeEstaElFallo) {
    const struct {
        std::string texto, mensaje;
    } casos[] = {
        {"{\n  \"width\": 800,\n  \"height\" 600\n}",
         "s.json:3:14: syntax error while parsing object separator - unexpected number literal; expected ':'"},
        {"", "s.json:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"[1, 2]", "s.json: must be an object, not a list"},
        // Refused before it is parsed, at the bracket one past the bound;
        // the bound itself is parsed, and brackets in strings do not count.
        {std::string(65, '[') + std::string(65, ']'), "s.json:1:65: lists and objects nested more than 64 deep"},
        {std::string("\n ") + std::string(64, '[') + std::string(64, ']'), "s.json: must be an object, not a list"},
        {std::string(R"({"w\"[": ")") + std::string(70, '[') + R"("})", "s.json: w\"[: unknown key"},
        // Found by the fuzz target: a number past a double's range threw past the reader.
        {std::string("1") + std::string(400, '0'),
         std::string("s.json: number overflow parsing '1") + std::string(51, '0') + "..."},
        {Ejemplo(R"("widht": 800,)", ESFERA), "s.json: widht: unknown key"},
        {Ejemplo(R"("width": 15,)", ESFERA), "s.json: width: must be a whole number from 16 to 8192"},
        {Ejemplo(R"("height": 8193,)", ESFERA), "s.json: height: must be a whole number from 16 to 8192"},
        {Ejemplo(R"("width": 800.5,)", ESFERA), "s.json: width: must be a whole number from 16 to 8192"},
        {Ejemplo(R"("width": "800",)", ESFERA), "s.json: width: must be a whole number from 16 to 8192"},
        {Ejemplo(R"("width": 800, "width": 640,)", ESFERA), "s.json: the key \"width\" is given twice in one object"},
        {Ejemplo("", R"({"type": "sphere", "center": [1, 2, 3], "radius": 0, "material": "gris"})"),
         "s.json: objects[1].radius: must be greater than 0"},
        {Ejemplo("", R"({"type": "sphere", "center": [1, 2], "radius": 1, "material": "gris"})"),
         "s.json: objects[1].center: must be a list of three numbers, not a list of 2"},
        {Ejemplo("", R"({"type": "sphere", "center": [1, 2, true], "radius": 1, "material": "gris"})"),
         "s.json: objects[1].center[2]: must be a number, not true or false"},
        {Ejemplo("", R"({"type": "sphere", "center": [1e39, 2, 3], "radius": 1, "material": "gris"})"),
         "s.json: objects[1].center[0]: must be a finite number (within the range of a 32-bit float)"},
        {Ejemplo("", R"({"type": "sphere", "center": [1, 2, 3], "radius": 1, "material": "oro"})"),
         "s.json: objects[1].material: unknown material \"oro\""},
        {Ejemplo("", R"({"type": "sphere", "center": [1, 2, 3], "material": "gris"})"),
         "s.json: objects[1].radius: missing"},
        {Ejemplo("", R"({"type": "sphere", "centre": [1, 2, 3], "radius": 1, "material": "gris"})"),
         "s.json: objects[1].centre: unknown key"},
        {Ejemplo("", R"({"type": "cube", "material": "gris"})"),
         "s.json: objects[1].type: unknown type \"cube\" (sphere, plane, quad, disk, triangle or mesh)"},
        // Found by the fuzz target: a key or value quoted from the file kept
        // its control characters, so the message ran over several lines.
        {Ejemplo("", "{\"type\": \"sphere\", \"c\\nter\": [1, 2, 3], \"radius\": 1, \"material\": \"gris\"}"),
         "s.json: objects[1].c\\nter: unknown key"},
        {Ejemplo("", R"({"type": "cu\tbe\u0001", "material": "gris"})"),
         "s.json: objects[1].type: unknown type \"cu\\tbe\\x01\" (sphere, plane, quad, disk, triangle or mesh)"},
        {Ejemplo(R"("width": 800, "wid\rth": 1, "wid\rth": 2,)", ESFERA),
         "s.json: the key \"wid\\rth\" is given twice in one object"},
        {Ejemplo("", R"({"type": "triangle", "vertices": [[0, 0, 0], [1, 0, 0]], "material": "gris"})"),
         "s.json: objects[1].vertices: must be a list of three points, not a list of 2"},
        {Ejemplo("", R"({"type": "triangle", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1]], "material": "gris"})"),
         "s.json: objects[1].vertices[2]: must be a list of three numbers, not a list of 2"},
        {Ejemplo("", R"({"type": "mesh", "file": "a.obj", "scale": 0, "material": "gris"})"),
         "s.json: objects[1].scale: must be greater than 0"},
        {Ejemplo("", R"({"type": "mesh", "file": "a.obj", "rotate_degrees": [0, "90", 0], "material": "gris"})"),
         "s.json: objects[1].rotate_degrees[1]: must be a number, not a string"},
        {Ejemplo("", R"({"type": "mesh", "file": "a.obj", "translation": [0, 0, 0], "material": "gris"})"),
         "s.json: objects[1].translation: unknown key"},
        {Ejemplo("", R"({"type": "mesh", "material": "gris"})"), "s.json: objects[1].file: missing"},
        // The system would have opened "a", another file.
        {Ejemplo("", R"({"type": "mesh", "file": "a\u0000.obj", "material": "gris"})"),
         "s.json: objects[1].file: must not hold a NUL character (\\u0000)"},
        {Ejemplo("", R"({"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0], "dir2": [2, 0, 0], "normal": [0, 0, 1], "material": "gris"})"),
         "s.json: objects[1].dir2: must not be parallel to dir1"},
        {Ejemplo("", R"({"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0], "dir2": [0, 1, 0], "normal": [0, 0, 0], "material": "gris"})"),
         "s.json: objects[1].normal: must not be the zero vector"},
        {Ejemplo("", R"({"type": "quad", "corner": [0, 0, 0], "edge1": [0, 0, 0], "edge2": [0, 1, 0], "material": "gris"})"),
         "s.json: objects[1].edge1: must not be the zero vector"},
        {Ejemplo("", R"({"type": "quad", "corner": [0, 0, 0], "edge1": [1, 0, 0], "edge2": [-3, 0, 0], "material": "gris"})"),
         "s.json: objects[1].edge2: must not be parallel to edge1"},
        {Ejemplo("", R"({"type": "quad", "corner": [0, 0, 0], "edge1": [3e38, 0, 0], "edge2": [0, 3e38, 0], "material": "gris"})"),
         "s.json: objects[1].edge2: makes with edge1 an area beyond the range of a 32-bit float"},
        {Ejemplo("", R"({"type": "quad", "corner": [0, 0, 0], "edge1": [1, 0, 0], "material": "gris"})"),
         "s.json: objects[1].edge2: missing"},
        {Ejemplo("", R"({"type": "disk", "center": [0, 0, 0], "normal": [0, 0, 0], "radius": 1, "material": "gris"})"),
         "s.json: objects[1].normal: must not be the zero vector"},
        {Ejemplo("", R"({"type": "disk", "center": [0, 0, 0], "normal": [0, 0, 1], "radius": -2, "material": "gris"})"),
         "s.json: objects[1].radius: must be greater than 0"},
        {Ejemplo("", R"({"type": "disk", "center": [0, 0, 0], "normal": [0, 0, 1], "radius": 1, "edge1": [1, 0, 0], "material": "gris"})"),
         "s.json: objects[1].edge1: unknown key"},
        {Ejemplo("", "7"), "s.json: objects[1]: must be an object, not a number"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [0.5, -0.5, 0.5]})"),
         "s.json: materials.gris.color: must have no component below 0"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "reflection": 1.5})"),
         "s.json: materials.gris.reflection: must be from 0 to 1"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "shine": 3})"), "s.json: materials.gris.shine: unknown key"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "emission": [1, -1, 1]})"),
         "s.json: materials.gris.emission: must have no component below 0"},
        {Ejemplo("", ESFERA, R"("gris": {"reflection": 0.5})"), "s.json: materials.gris.color: missing"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "refraction_index": 0})"),
         "s.json: materials.gris.refraction_index: must be greater than 0"},
        {Ejemplo("", ESFERA, R"("gris": {"color": [1, 1, 1], "refraction_index": true})"),
         "s.json: materials.gris.refraction_index: must be a number, not true or false"},
    };
    // Whole messages are compared, so any change of wording in the reader has to be made here too.
    // EXPECT lets the remaining rows run after a failure, and the text is printed to tell which
    // row it was.
    for (const auto& c : casos) EXPECT_EQ(Rechazo(c.texto), c.mensaje) << c.texto;
}

// The same kind of table for cameras, lights and constants, with texts put together by hand
// because Ejemplo fixes the camera and has no opening for the lights.
TEST(EscenaFichero, LasCamarasYLasLucesMalas) {
    // Ends the texts that need no objects: it begins with a comma and closes the outer brace, so a
    // row writes only what comes before.
    const std::string resto = R"(, "materials": {}, "objects": []})";
    // A camera far along -x, looking along -z: x moves by 3e37.
    const auto lejos = [](const std::string& luz, const std::string& objeto) {
        // The eye at x = -3e37 becomes the origin of x, so 3e37 is added to every x. A coordinate
        // of 3.3e38 fits a float, whose largest value is about 3.4e38, but its sum of 3.6e38 does
        // not. An objeto given here must bring its own leading comma. It follows a sphere and a
        // triangle, so the 2 in the expected paths is its place in the file's list, whatever kinds
        // come before it.
        return R"({"camera": {"eye": [-3e37, 0, 0], "look_at": [-3e37, 0, -1], "fov_degrees": 40}, "lights": [)" + luz +
               R"(], "materials": {"m": {"color": [1, 1, 1]}}, "objects": [
          {"type": "sphere", "center": [0, 0, -9], "radius": 1, "material": "m"},
          {"type": "triangle", "vertices": [[0, 0, -5], [1, 0, -5], [0, 1, -5]], "material": "m"})" + objeto + "]}";
    };
    // The shared ending of the messages for points that overflow in the move; each row adds the
    // path of the point to blame, down to the single vertex of a triangle.
    const std::string fuera = "not finite in the look_at camera's frame";
    // A sound camera in the corner form, for the rows where the fault lies in the lights or the
    // constants.
    const std::string corner = R"("camera": {"eye": [0, 0, 693], "corner": [-400, -300, 0]})";
    std::string dieciseis;
    // Builds a list of exactly MAX_LUCES lights, to which the row adds one more. The expected
    // message spells out 16, so it has to be kept in step with the constant.
    for (int l = 0; l < MAX_LUCES; ++l) dieciseis += std::string(l == 0 ? "" : ", ") + R"({"position": [0, 0, 0]})";
    const struct {
        // Some camera rows turn on a default. The eye at (0, 0, 1) looking at (0, 5, 1) gives no
        // up, yet the refusal names camera.up, since the default up lies along y and so does the
        // line of sight. A field of view of 180 is itself refused: both ends of the range are left
        // out.
        std::string texto, mensaje;
    } casos[] = {
        {"{" + corner + R"(, "lights": [])" + resto, "s.json: lights: needs one light"},
        {"{" + corner + R"(, "lights": [)" + dieciseis + R"(, {"position": [1, 1, 1]}])" + resto,
         "s.json: lights: more than 16 lights"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}, {"position": [1, 1]}])" + resto,
         "s.json: lights[1].position: must be a list of three numbers, not a list of 2"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}, {"position": [1, 1, 1], "intensity": -1}])" + resto,
         "s.json: lights[1].intensity: must be 0 or more"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0], "intensity": "x"}])" + resto,
         "s.json: lights[0].intensity: must be a number, not a string"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0], "cube_edge": -0.5}])" + resto,
         "s.json: lights[0].cube_edge: must be 0 or more"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0], "cube_edge": 1e39}])" + resto,
         "s.json: lights[0].cube_edge: must be a finite number (within the range of a 32-bit float)"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "ambient": -0.1)" + resto,
         "s.json: ambient: must be 0 or more"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "ambient": [0])" + resto,
         "s.json: ambient: must be a number, not a list"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "attenuation": [0, 0, 1e-7])" + resto,
         "s.json: attenuation[0]: must be greater than 0"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "attenuation": [1, -1, 1e-7])" + resto,
         "s.json: attenuation[1]: must be 0 or more"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "attenuation": [1, 0, -1e-7])" + resto,
         "s.json: attenuation[2]: must be 0 or more"},
        {"{" + corner + R"(, "lights": [{"position": [0, 0, 0]}], "attenuation": [1, 0])" + resto,
         "s.json: attenuation: must be a list of three numbers, not a list of 2"},
        {"{" + corner + R"(, "lights": [{"place": [0, 0, 0]}])" + resto, "s.json: lights[0].place: unknown key"},
        {"{" + corner + R"(, "lights": [{"type": "spot", "position": [0, 0, 0]}])" + resto,
         "s.json: lights[0].type: unknown type \"spot\" (point)"},
        {"{" + corner + R"(, "lights": [{"type": 1, "position": [0, 0, 0]}])" + resto,
         "s.json: lights[0].type: must be a string, not a number"},
        {"{" + corner + R"(, "lights": [7])" + resto, "s.json: lights[0]: must be an object, not a number"},
        {R"({"lights": [{"position": [0, 0, 0]}])" + resto, "s.json: camera: missing"},
        {R"({"camera": {"eye": [0, 0, 1]}, "lights": [{"position": [0, 0, 0]}])" + resto,
         "s.json: camera: needs either corner or look_at (with fov_degrees), not both"},
        {R"({"camera": {"eye": [0, 0, 1], "corner": [0, 0, 0], "fov_degrees": 40}, "lights": [{"position": [0, 0, 0]}])" +
             resto,
         "s.json: camera.fov_degrees: belongs to the look_at form, not to corner"},
        {R"({"camera": {"eye": [0, 0, 1], "look_at": [0, 0, 1], "fov_degrees": 40}, "lights": [{"position": [0, 0, 0]}])" +
             resto,
         "s.json: camera.look_at: must not be the eye itself"},
        {R"({"camera": {"eye": [0, 0, 1], "look_at": [0, 5, 1], "fov_degrees": 40}, "lights": [{"position": [0, 0, 0]}])" +
             resto,
         "s.json: camera.up: must not be zero or along the line of sight"},
        {R"({"camera": {"eye": [0, 0, 1], "look_at": [0, 0, 0], "fov_degrees": 180}, "lights": [{"position": [0, 0, 0]}])" +
             resto,
         "s.json: camera.fov_degrees: must be between 0 and 180"},
        // Finite as read, past the float range once the camera's frame moves them.
        {lejos(R"({"position": [3.3e38, 0, 0]})", ""), "s.json: lights[0].position: " + fuera},
        {lejos(R"({"position": [0, 0, 0]})", R"(, {"type": "sphere", "center": [3.3e38, 0, 0], "radius": 1, "material": "m"})"),
         "s.json: objects[2].center: " + fuera},
        {lejos(R"({"position": [0, 0, 0]})",
               R"(, {"type": "plane", "point": [3.3e38, 0, 0], "dir1": [1, 0, 0], "dir2": [0, 1, 0], "normal": [0, 0, 1], "material": "m"})"),
         "s.json: objects[2].point: " + fuera},
        {lejos(R"({"position": [0, 0, 0]})",
               R"(, {"type": "triangle", "vertices": [[0, 0, -5], [1, 0, -5], [3.3e38, 1, -5]], "material": "m"})"),
         "s.json: objects[2].vertices[2]: " + fuera},
    };
    // As in the table above, a text that is wrongly accepted shows up as an empty string against
    // its message.
    for (const auto& c : casos) EXPECT_EQ(Rechazo(c.texto), c.mensaje) << c.texto;
}

// Each bound is read in full and refused one object past it, at that object.
TEST(EscenaFichero, DemasiadosObjetosSeRechazan) {
    // A valid plane, repeated below. Equal objects are allowed, so copies of one text are enough
    // to fill a list.
    const std::string plano =
        R"({"type": "plane", "point": [0, 0, 0], "dir1": [1, 0, 0], "dir2": [0, 1, 0], "normal": [0, 0, 1], "material": "gris"})";
    // Spheres run into the bound on all objects, planes into the lower one of their own kind.
    // Planes count in the total too, so the second row needs MAX_PLANOS planes to fit within
    // MAX_OBJETOS. With indices from 0, objects[MAX_PLANOS] is the first plane too many.
    const struct {
        std::string objeto;
        int limite;
        std::string mensaje;
    } casos[] = {
        {ESFERA, MAX_OBJETOS, "objects: more than " + std::to_string(MAX_OBJETOS) + " planes, spheres, quads and disks"},
        {plano, MAX_PLANOS, "objects[" + std::to_string(MAX_PLANOS) + "]: more than " + std::to_string(MAX_PLANOS) + " planes"},
    };
    for (const auto& c : casos) {
        std::string lista;
        for (int i = 0; i < c.limite; ++i) lista += std::string(i == 0 ? "" : ",") + c.objeto;
        // Writes its own frame and does not use Ejemplo, whose fixed sphere would take up one
        // place and shift every index by one.
        const auto texto = [&](const std::string& cuerpo) {
            return R"({"camera": {"eye": [0, 0, 1], "corner": [0, 0, 0]}, "lights": [{"position": [0, 0, 0]}],
      "materials": {"gris": {"color": [1, 1, 1]}}, "objects": [)" + cuerpo + "]}";
        };
        // A full list must come back with all its objects, so the bound is shown to be the last
        // good count before the next line goes one past it.
        EXPECT_EQ(LeerBien(texto(lista)).numObj, c.limite);
        EXPECT_EQ(Rechazo(texto(lista + "," + c.objeto)), "s.json: " + c.mensaje);
    }
}

// The bounds that keep every sum finite, and the radius the search reaches
// across: each is read at its bound and refused past it, with its key.
TEST(EscenaFichero, LosLimitesDeLuzYDeRadio) {
    // This helper and those after it each put one value, given as text, into a scene that is
    // otherwise sound, so a refusal can only come from that value. As text, the value reaches the
    // reader with just the digits of the table.
    const auto ambiente = [](const std::string& v) { return Ejemplo(R"("ambient": )" + v + ",", ESFERA); };
    const auto atenuacion = [](const std::string& v) {
        // Only the first coefficient varies; the other two are given their default values.
        return Ejemplo(R"("attenuation": [)" + v + ", 0, 1e-7],", ESFERA);
    };
    const auto intensidad = [](const std::string& v) {
        std::string t = Ejemplo("", ESFERA);
        const std::string luz = "[0, 750, -2250]";
        // Ejemplo has no opening inside its light, so the key is spliced in after the position,
        // which is found by its exact text. If that position changes in Ejemplo, find gives npos
        // and replace throws std::out_of_range.
        return t.replace(t.find(luz), luz.size(), luz + R"(, "intensity": )" + v);
    };
    const auto material = [](const std::string& clave, const std::string& v) {
        // The colour stays because a material without one is refused, and that message would hide
        // the one under test.
        return Ejemplo("", ESFERA, R"("gris": {"color": [0.5, 0.5, 0.5], ")" + clave + "\": " + v + "}");
    };
    const auto color = [](const std::string& v) { return Ejemplo("", ESFERA, R"("gris": {"color": )" + v + "}"); };
    const auto radio = [](const std::string& v) {
        return Ejemplo("", R"({"type": "sphere", "center": [0, 0, 0], "radius": )" + v + R"(, "material": "gris"})");
    };
    // The ray starts inside the sphere and may have to cross the whole diameter: 2 * 499999 =
    // 999998 is still short of the reach of 999999, while 499999.5 would give exactly 999999 and
    // is refused.
    const std::string lejos = "s.json: objects[1].radius: must be at most 499999, half the search's reach of 999999";
    // Each row has a value at the bound, one past it, and the message for the second. The values
    // just past stay past even as floats: floats near 1e9 are 64 apart, and 1.0000001e9 rounds to
    // 1000000128. The huge ones, such as 3.4e38, are still finite floats, so it is the bound that
    // refuses them and not the check for finite numbers.
    const struct {
        std::string enElLimite, pasado, mensaje;
    } casos[] = {
        {ambiente("1e9"), ambiente("1.0000001e9"), "s.json: ambient: must be at most 1e9"},
        {ambiente("1e9"), ambiente("3e38"), "s.json: ambient: must be at most 1e9"},
        {intensidad("1e9"), intensidad("3.4e38"), "s.json: lights[0].intensity: must be at most 1e9"},
        {material("emission", "[0, 1e9, 0]"), material("emission", "[0, 3.4e38, 0]"),
         "s.json: materials.gris.emission: must have no component above 1e9"},
        {color("[1000, 0, 1000]"), color("[1000, 0, 1000.0001]"),
         "s.json: materials.gris.color: must have no component above 1000"},
        {material("path_color", "[0, 1000, 0]"), material("path_color", "[0, 1001, 0]"),
         "s.json: materials.gris.path_color: must have no component above 1000"},
        {atenuacion("0.001"), atenuacion("0.000999"), "s.json: attenuation[0]: must be 0.001 or more"},
        {radio("499999"), radio("499999.5"), lejos},
        {radio("499999"), radio("1e6"), lejos},
    };
    for (const auto& c : casos) {
        // The bound itself belongs to the allowed range, so the first text must give no message at
        // all.
        EXPECT_EQ(Rechazo(c.enElLimite), "") << c.enElLimite;
        EXPECT_EQ(Rechazo(c.pasado), c.mensaje) << c.pasado;
    }
}

// A sphere of the largest radius around the camera is found by every ray
// from inside it, from the eye and from across its diameter.
TEST(EscenaFichero, LaMayorEsferaSeVeDesdeDentro) {
    Escena escena;
    // The scene is read and then put into the table that Intersec searches. It holds one object,
    // so the sphere has index 0, the only answer that counts as a hit below.
    AplicarEscena(LeerBien(R"({"camera": {"eye": [0, 0, 693], "corner": [-400, -300, 0]},
      "lights": [{"position": [0, 750, -2250]}], "materials": {"cielo": {"color": [0.4, 0.6, 0.9]}},
      "objects": [{"type": "sphere", "center": [100, -200, 300], "radius": 499999, "material": "cielo"}]})"),
                  escena);
    const Punto c{100, -200, 300};
    // The radius in the text is a literal, so it has to follow RADIO_MAXIMO if that changes;
    // otherwise the distances below are measured against the wrong sphere.
    const double r = RADIO_MAXIMO;
    // A ray counts as found only if the sphere is hit and the point lies on its surface. The
    // distance is worked out in doubles, as squares near 2.5e11 are beyond the 24 bits of a float.
    // The allowance of 0.5 is 16 steps of a float coordinate near 500000, where neighbours are
    // 1/32 apart.
    const auto encuentra = [&](Punto o, Punto objetivo) {
        Punto h;
        if (Intersec(escena, h, o, objetivo, -1) != 0) return false;
        const double dx = double(h.x) - c.x, dy = double(h.y) - c.y, dz = double(h.z) - c.z;
        return std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - r) < 0.5;
    };
    // Six rays, one from each end of each axis through the centre, so that a failure names its
    // axis and side.
    for (int eje = 0; eje < 3; ++eje)
        for (const float lado : {-1.0f, 1.0f}) {
            float o[3] = {c.x, c.y, c.z}, t[3] = {c.x, c.y, c.z};
            // The start lies one float step inside the surface, 1/32 of a unit at this size, and
            // the target 10 units nearer the centre. The ray therefore has to cross nearly the
            // whole diameter to its hit, the longest search this sphere can ask for.
            o[eje] += lado * std::nextafter(RADIO_MAXIMO, 0.0f);
            t[eje] = o[eje] - lado * 10.0f;
            EXPECT_TRUE(encuentra({o[0], o[1], o[2]}, {t[0], t[1], t[2]})) << eje << " " << lado;
        }
    // A fixed seed, so that a failure can be had again by running the test once more.
    std::mt19937 g(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int fallos = 0;
    for (int k = 0; k < 20000; ++k) {
        // Odd rays start at the eye, even ones at a random point of a cube around the centre. Its
        // half side of 280000 keeps even the corners inside the sphere: 280000 * sqrt(3) is about
        // 484974, below 499999.
        const Punto o = k % 2 ? escena.foco : Punto{c.x + u(g) * 280000, c.y + u(g) * 280000, c.z + u(g) * 280000};
        // The target is a step of at most 1 along each axis from the start, so directions point
        // all round. Misses are added up and checked once, which keeps a broken search from
        // printing thousands of failures.
        fallos += !encuentra(o, {o.x + u(g), o.y + u(g), o.z + u(g)});
    }
    EXPECT_EQ(fallos, 0);
}

// A look_at camera moves the scene into the renderer's frame: what is looked
// at lands straight ahead of the eye, at its distance, and what lies to the
// camera's right and above lands at +x and +y.
TEST(EscenaFichero, LaCamaraQueMiraLlevaLaEscenaASuMarco) {
    // The eye is at (10, 0, 0), looks along +x and has +z up, which puts -y on the right. A point
    // (x, y, z) therefore lands at (-y, z, 240 - (x - 10)), and a direction turns the same way
    // without the shift. The expected values below all follow from these two rules.
    const std::string texto = R"({"width": 640, "height": 480,
      "camera": {"eye": [10, 0, 0], "look_at": [110, 0, 0], "up": [0, 0, 1], "fov_degrees": 90},
      "lights": [{"position": [10, 0, 50]}],
      "materials": {"m": {"color": [1, 1, 1]}},
      "objects": [{"type": "sphere", "center": [110, 0, 0], "radius": 5, "material": "m"},
                  {"type": "sphere", "center": [110, -30, 20], "radius": 5, "material": "m"},
                  {"type": "plane", "point": [0, 0, -5], "dir1": [1, 0, 0], "dir2": [0, 1, 0], "normal": [0, 0, 1], "material": "m"},
                  {"type": "quad", "corner": [110, 0, 0], "edge1": [0, -1, 0], "edge2": [0, 0, 1], "material": "m"},
                  {"type": "disk", "center": [110, 0, 0], "normal": [-1, 0, 0], "radius": 3, "material": "m"}]})";
    const EscenaFichero e = LeerBien(texto);
    // fov 90 at 480 rows: the eye 240 from the image plane.
    EXPECT_NEAR(e.foco.z, 240.0f, 1e-3f);
    // Half of the 640 columns to the left and half of the 480 rows down, with no rounding on the
    // way, so these two are compared exactly.
    EXPECT_EQ(e.esquina.x, -320.0f);
    EXPECT_EQ(e.esquina.y, -240.0f);
    const Punto a = e.objetos[0].esfera.centro;
    EXPECT_NEAR(a.x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.y, 0.0f, 1e-4f);
    // The target is 100 units from the eye and the camera looks towards -z, so it ends at 240 -
    // 100 = 140. The allowance is wider than for x and y, as the value itself is larger.
    EXPECT_NEAR(a.z, 240.0f - 100.0f, 1e-3f);
    const Punto b = e.objetos[1].esfera.centro;  // looking along +x with +z up, -y is to the right
    // From (110, -30, 20): x is -(-30) = 30 and y is the old z, 20. A mirrored frame would give
    // -30 here, which the sphere straight ahead could not show.
    EXPECT_NEAR(b.x, 30.0f, 1e-4f);
    EXPECT_NEAR(b.y, 20.0f, 1e-4f);
    EXPECT_NEAR(e.objetos[2].plano.normal.y, 1.0f, 1e-6f);  // the floor's normal points up in the picture
    // A quad's corner moves as a point, its edges as directions, and its
    // normal is theirs: facing the eye. So does a disk's.
    const Cuadro c = RegistroDe<Cuadro>(e.objetos[3]);
    // The corner is the point looked at, so it lands at 140 like the first sphere.
    EXPECT_NEAR(c.esquina.z, 140.0f, 1e-3f);
    // The edge (0, -1, 0) points to the camera's right and becomes +x, while (0, 0, 1) becomes +y.
    // Their cross product is then +z, towards the eye. Had the edges been moved as points, the
    // shift of the eye would show in them.
    EXPECT_NEAR(c.lado1.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c.lado2.y, 1.0f, 1e-6f);
    EXPECT_NEAR(c.normal.z, 1.0f, 1e-6f);
    EXPECT_NEAR(RegistroDe<Disco>(e.objetos[4]).normal.z, 1.0f, 1e-6f);
    // The light stands 50 units above the eye, at (10, 0, 50), so it lands at height 50 with the z
    // of the eye itself, 240. Lights have to move with the objects, or the shading would change
    // with the camera.
    EXPECT_NEAR(e.luces[0].posicion.y, 50.0f, 1e-4f);
    EXPECT_NEAR(e.luces[0].posicion.z, 240.0f, 1e-3f);
}
