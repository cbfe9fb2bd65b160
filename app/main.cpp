#include <ctime>
#include <iostream>

#include "app/dialogo.h"

int main() {
    Dialogo(std::cin, std::cout, static_cast<uint32_t>(std::time(nullptr)));
    ElegirEscena();
    return 0;
}
