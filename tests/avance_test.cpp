// The status line's and the summary line's words.
#include <gtest/gtest.h>

#include "platform/teclas.h"
#include "render/passes/avance.h"

// The share done is the nearest limit's, and the time left follows from it.
TEST(Avance, LaParteHechaYElTiempoQueQueda) {
    // The share is worked out for each limit set, 0 meaning none, and the largest is shown. After
    // a resume, 2 of the 10 passes still due is 20 %, so 0.5 s spent leaves 2 s. Noise falls with
    // the square root of the samples: 0.02 against a target of 0.01 is (0.01 / 0.02)^2 = 25 %, so
    // 20 s spent leaves 60 s.
    struct Caso {
        Avance a;
        const char* texto;
    } casos[] = {
        {{3, 3, 1000, 1200000}, "pass 3: 1.20 M samples/s"},
        {{3, 3, 0, 1200000}, "pass 3"},  // no time yet: no rate
        {{10, 10, 2000, 3000, 40}, "pass 10: 1.5 k samples/s, 25 % done, 6 s left"},
        {{12, 2, 500, 960000, 20}, "pass 12: 1.92 M samples/s, 20 % done, 2 s left"},  // a resume's own passes
        {{5, 5, 30000, 100, 0, 60000}, "pass 5: 3 samples/s, 50 % done, 30 s left"},
        {{5, 5, 30000, 100, 6, 600000}, "pass 5: 3 samples/s, 83 % done, 6 s left"},  // the nearer limit
        {{20, 20, 20000, 100, 0, 0, 0.02, 0.01}, "pass 20: 5 samples/s, 25 % done, 60 s left"},
        {{20, 20, 20000, 100, 0, 0, 0.045, 0.01}, "pass 20: 5 samples/s, 5 % done, 7 min left"},
        {{20, 20, 20000, 100, 0, 0, 1.0, 0.01}, "pass 20: 5 samples/s, 0 % done, 55.5 h left"},
        {{20, 20, 20000, 100, 0, 0, 0.005, 0.01}, "pass 20: 5 samples/s, 100 % done, 0 s left"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoDeAvance(c.a), c.texto);
    }
}

TEST(Avance, ElResumen) {
    // The rate is samples over time: 13920000 in 1523 ms is 9.14 M a second.
    EXPECT_EQ(TextoDeResumen(ResumenRender{29, 1523, 13920000}, TextoDeMotivo(MotivoFin::pases, 0)),
              "zorvpath: 29 passes in 1.52 s, 9.14 M samples/s, ended by the pass limit");
    // One pass takes the singular. The 7 ms are rounded to 0.01 s for show, but the rate still
    // divides by 7 ms.
    EXPECT_EQ(TextoDeResumen(ResumenRender{1, 7, 480000}, TextoDeMotivo(MotivoFin::tecla, TECLA_ESCAPE)),
              "zorvpath: 1 pass in 0.01 s, 68.57 M samples/s, ended by the Escape key");
    // With no time spent there is nothing to divide by, so the rate is left out.
    EXPECT_EQ(TextoDeResumen(ResumenRender{}, TextoDeMotivo(MotivoFin::ninguno, 0)),
              "zorvpath: 0 passes in 0.00 s, ended by the window's close");
    EXPECT_EQ(TextoDeMotivo(MotivoFin::tecla, TeclaLetra('Q')), "the Q key");
}
