// The backup: one CSV text of the lists as they are now, shown to select and copy.
#include "inventory/documentos/dialogo_respaldo.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/respaldo.h"

#include "core/listas.h"

void PantallaInventario::_mostrarRespaldo() {
    auto* d = new DialogoRespaldo(textoRespaldo(materiales, movimientos, listaMaquinas), this);
    d->respuesta();  // shown; nobody waits for it
}
