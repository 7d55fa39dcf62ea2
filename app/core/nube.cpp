#include "core/nube.h"

void Nube::guardarEventoOperador(const EventoOperador&) {}
