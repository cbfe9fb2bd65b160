// The running process, as far as the rest needs to know it.
#pragma once

#include <cstdint>

// Changes in a child made by fork(), which has none of its parent's threads.
int64_t IdDeProceso();
