// The status line on a real terminal (a pseudo-terminal in raw mode, so its
// bytes arrive as written): on a line of its own, redrawn in place and
// blanked for each note, or after the console's line where both streams
// share the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "carpeta_temporal.h"
#include "platform/consola.h"

namespace {

struct Terminal {
    int maestro = -1;
    std::FILE* esclavo = nullptr;
    Terminal() {
        maestro = posix_openpt(O_RDWR | O_NOCTTY);
        if (maestro < 0 || grantpt(maestro) != 0 || unlockpt(maestro) != 0) return;
        const int fd = open(ptsname(maestro), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
        esclavo = fdopen(fd, "w");
    }
    ~Terminal() {
        if (esclavo) std::fclose(esclavo);
        if (maestro >= 0) close(maestro);
    }
    std::string Leer() const {
        std::string t;
        char b[4096];
        fcntl(maestro, F_SETFL, O_NONBLOCK);
        for (ssize_t n; (n = read(maestro, b, sizeof b)) > 0;) t.append(b, static_cast<std::size_t>(n));
        return t;
    }
};

}  // namespace

TEST(ConsolaEnTerminal, LaLineaDeEstado) {
    {
        SCOPED_TRACE("stderr alone a terminal");
        Terminal t;
        ASSERT_NE(t.esclavo, nullptr);
        std::FILE* salida = std::tmpfile();
        DirigirConsola(salida, t.esclavo);
        Escribir("\nPaseN: 1");
        Estado("pass 1");
        Estado("pass 2: x");
        Avisar("zorvpath: a");
        Estado("");
        DirigirConsola(stdout, stderr);
        EXPECT_EQ(t.Leer(), "\rpass 1\r      \r\rpass 2: x\r         \rzorvpath: a\n\rpass 2: x\r         \r");
        EXPECT_EQ(LeerFlujo(salida), "\nPaseN: 1\n");
        std::fclose(salida);
    }
    {
        SCOPED_TRACE("both streams on one terminal");
        Terminal t;
        ASSERT_NE(t.esclavo, nullptr);
        DirigirConsola(t.esclavo, t.esclavo);
        Escribir("\nPaseN: 1");
        Estado("pass 1");
        Avisar("zorvpath: a");  // ends the line, which the status line only followed
        Escribir("\n[");
        AcabarLinea();
        DirigirConsola(stdout, stderr);
        EXPECT_EQ(t.Leer(), "\nPaseN: 1  (pass 1)\nzorvpath: a\n[\n");
    }
}
