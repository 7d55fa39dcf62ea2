// The release of the machine. Stands in (does nothing) until it is built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_liberar() { co_return; }
