// Operators and watchers on the machine. Stand in (do nothing) until they are built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_registrarOperador() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_autorizarOperador() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_quitarAutorizacion() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_cambiarOperador() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_quitarOperador() { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_continuarTrabajo() { co_return; }
