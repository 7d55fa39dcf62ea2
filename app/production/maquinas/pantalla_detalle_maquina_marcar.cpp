// Marking the idle machine in use by hand. Stands in (does nothing) until it is built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_marcarEnUso() { co_return; }
