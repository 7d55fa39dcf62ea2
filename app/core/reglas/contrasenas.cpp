#include "core/reglas/contrasenas.h"

bool contrasenaCoincide(const QString& guardada, const QString& tecleada) {
    const qsizetype n = guardada.size();
    const qsizetype m = tecleada.size();
    // Walk the longer of the two so that a short guess takes as long as a long one.
    const qsizetype largo = n > m ? n : m;
    unsigned diferencia = n == m ? 0u : 1u;
    for (qsizetype i = 0; i < largo; ++i) {
        const unsigned a = i < n ? guardada.at(i).unicode() : 0u;
        const unsigned b = i < m ? tecleada.at(i).unicode() : 0u;
        diferencia |= a ^ b;
    }
    return diferencia == 0u && n > 0;
}
