#pragma once
// The store: the one way from the screens to the document database.
#include "core/listas.h"

#include <QString>

class Nube {
public:
    // Company identifier, root of every document path; "" until one is stored.
    static inline QString empresaActual;
    // The cloud has been reached: gated writes are sent only while it holds.
    static inline bool enLinea = false;

    static void guardarEventoOperador(const EventoOperador& e);
};
