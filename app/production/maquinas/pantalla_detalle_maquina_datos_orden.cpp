// The order data of the machine's run. Stands in (does nothing) until it is built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_editarDatosOrden() { co_return; }
