// tinyobjloader's declarations; scene/tinyobj.cpp holds its one definition.
#pragma once

#include <tiny_obj_loader.h>
