// The layers hold: no file includes one of a layer above it, none includes
// one that includes it back, and every include names a file that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Top to bottom.
const std::vector<std::string> CAPAS = {"app", "render", "shading", "scene", "lanes", "platform"};

int Capa(const std::string& ruta) {
    const std::string carpeta = ruta.substr(0, ruta.find('/'));
    for (std::size_t i = 0; i < CAPAS.size(); ++i)
        if (CAPAS[i] == carpeta) return static_cast<int>(i);
    return -1;
}

// Each source file (by its path from the root) and what it includes.
std::map<std::string, std::vector<std::string>> Inclusiones(const fs::path& raiz) {
    std::map<std::string, std::vector<std::string>> r;
    const std::regex inclusion(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const std::string& capa : CAPAS)
        for (const auto& f : fs::recursive_directory_iterator(raiz / capa)) {
            const std::string ext = f.path().extension().string();
            if (!f.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            auto& de = r[fs::relative(f.path(), raiz).generic_string()];
            std::ifstream in(f.path());
            std::smatch m;
            for (std::string linea; std::getline(in, linea);)
                if (std::regex_search(linea, m, inclusion)) de.push_back(m[1]);
        }
    return r;
}

TEST(Capas, NadaIncluyeHaciaArribaNiEnCirculo) {
    const fs::path raiz = fs::path(__FILE__).parent_path().parent_path();
    ASSERT_TRUE(fs::exists(raiz / "render")) << raiz;
    const auto inclusiones = Inclusiones(raiz);
    ASSERT_GT(inclusiones.size(), 100u);

    for (const auto& [fichero, incluidos] : inclusiones)
        for (const std::string& i : incluidos) {
            EXPECT_TRUE(fs::exists(raiz / i)) << fichero << " includes " << i << ", which is not there";
            EXPECT_LE(Capa(fichero), Capa(i)) << fichero << " includes " << i << ", a layer above it";
        }

    // Depth first: a file met again while it is being followed is a circle.
    std::map<std::string, int> estado;  // 1 being followed, 2 done
    std::vector<std::string> camino;
    std::function<void(const std::string&)> seguir = [&](const std::string& f) {
        estado[f] = 1;
        camino.push_back(f);
        const auto it = inclusiones.find(f);
        if (it != inclusiones.end())
            for (const std::string& i : it->second) {
                if (estado[i] == 1) {
                    std::string circulo;
                    for (auto c = std::find(camino.begin(), camino.end(), i); c != camino.end(); ++c) circulo += *c + " -> ";
                    ADD_FAILURE() << "an include circle: " << circulo << i;
                } else if (estado[i] == 0) {
                    seguir(i);
                }
            }
        camino.pop_back();
        estado[f] = 2;
    };
    for (const auto& [fichero, incluidos] : inclusiones)
        if (estado[fichero] == 0) seguir(fichero);
}

}  // namespace
