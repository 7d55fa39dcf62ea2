// A stop of the machine, or the completion of its order. Stands in (does nothing) until it is built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_paroMaquina(bool) { co_return; }
