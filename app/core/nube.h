#pragma once
// The store: the one way from the screens to the document database.
#include <QString>

class Nube {
public:
    // Company identifier, root of every document path; "" until one is stored.
    static inline QString empresaActual;
};
