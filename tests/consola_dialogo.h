// What the console dialogue prints, byte for byte, whatever the answers.
#pragma once

#include <string>

inline const std::string kConsolaDialogo =
    "\n\t####################################"
    "\n\t###                              ###"
    "\n\t### ZorvPATH, PathTracing SIMPLE ###"
    "\n\t###                              ###"
    "\n\t####################################\n"
    "\n\tRayTracing[0] o PathTracing[1]:\n\t"
    "\n\tRecursividad de los PATHS:\n\t"
    "\n\tEscena Espejos=0, Difusa=1\n\t";
