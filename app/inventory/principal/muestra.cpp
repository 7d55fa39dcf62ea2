// The sample-data offer of the main screen. Not built yet: it comes with the data work, which
// offers an empty company its practice records here.
#include "inventory/principal/pantalla_inventario.h"

QCoro::Task<> PantallaInventario::_ofrecerMuestra85() { co_return; }
