/*
 * Leaves argc and argv untouched, since nothing needs converting here.
 */
#include "platform/arranque.h"

void PrepararArgumentos(int&, char**&) {}
