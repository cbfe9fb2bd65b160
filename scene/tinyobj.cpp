// The header-only reader's code, built once here so that the Windows build,
// which has no library of it, reads models with the same code.
#define TINYOBJLOADER_IMPLEMENTATION
#include "scene/tinyobj.h"
