// A shift's production on the machine. Stands in (does nothing) until it is built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_registrarTurno() { co_return; }
