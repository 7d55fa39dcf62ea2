// The machine's photos: seen large, removed, added. Stand in (do nothing) until they are built.
#include "production/maquinas/pantalla_detalle_maquina.h"

QCoro::Task<> PantallaDetalleMaquina::_verFotoMaquina(int) { co_return; }
QCoro::Task<> PantallaDetalleMaquina::_agregarFoto() { co_return; }
