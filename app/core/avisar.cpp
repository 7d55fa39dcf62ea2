/*
 * Passes each notice on to alAvisar, dropping it while none is set.
 */
#include "core/avisar.h"

void avisarUsuario(const QString& texto, TonoAviso tono) {
    if (alAvisar) alAvisar(texto, tono);
}
