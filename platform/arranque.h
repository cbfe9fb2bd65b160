// What the system must do before the program reads its command line.
#pragma once

// Leaves argv as UTF-8, the encoding every file name of the program is in:
// on Linux it already is; on Windows it is rebuilt from the wide command
// line (the narrow one would lose what the code page cannot hold), and the
// console is set to show UTF-8.
void PrepararArgumentos(int& argc, char**& argv);
