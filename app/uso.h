// Usage errors as GNU tools give them: the line, then where the help is.
#pragma once

#include <string>

// Says linea (a whole "zorvpath: ..." line) and PRUEBA_AYUDA on stderr;
// returns the exit status of a usage error, 2.
int ErrorDeUso(const std::string& linea);
