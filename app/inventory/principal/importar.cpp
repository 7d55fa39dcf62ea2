// The material import of the main screen. Not built yet: it comes with the data work, which
// reads an XLSX or CSV file here.
#include "inventory/principal/pantalla_inventario.h"

QCoro::Task<> PantallaInventario::_importarMateriales() { co_return; }
