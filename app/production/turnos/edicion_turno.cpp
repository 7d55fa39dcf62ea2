// The edit of a shift record. Stands in (does nothing) until it is built.
#include "production/produccion.h"

QCoro::Task<> editarTurnoProduccion(QWidget*, std::shared_ptr<Usuario>, std::shared_ptr<RegistroProduccion>) { co_return; }
