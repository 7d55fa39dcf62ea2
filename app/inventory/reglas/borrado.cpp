/*
 * Drops a material from the lists first, then from the store.
 */
#include "inventory/reglas/borrado.h"

#include "core/listas.h"
#include "core/nube.h"

void eliminarMaterial(const QString& codigo) {
    quitarMaterialDeListas(codigo);
    Nube::borrarMaterial(codigo);
}
