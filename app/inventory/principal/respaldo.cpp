// The CSV backup of the main screen. Not built yet: it comes with the data work, which shows the
// backup text here.
#include "inventory/principal/pantalla_inventario.h"

void PantallaInventario::_mostrarRespaldo() {}
