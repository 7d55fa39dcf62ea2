// The replenishment reminder of the main screen. Not built yet: it comes with the material-detail
// work, which computes the materials to restock and shows the reminder here.
#include "inventory/principal/pantalla_inventario.h"

void PantallaInventario::_revisarReposicion() {}
