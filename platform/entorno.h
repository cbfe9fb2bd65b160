// The process's environment, read where a scheduler leaves word for it.
#pragma once

#include <string>

// The variable's value; false when it is not set.
bool LeerVariable(const char* nombre, std::string& valor);
