// Short pauses, waiting and resume. Stand in (do nothing) until they are built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_pausaRapida() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_reanudar() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_esperaMaquina() { co_return; }
