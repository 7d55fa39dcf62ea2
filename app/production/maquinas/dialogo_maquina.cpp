// Stand-in until the machine dialog is built: nothing opens.
#include "production/produccion.h"

QCoro::Task<> dialogoMaquina(QWidget*, std::shared_ptr<Maquina>, std::shared_ptr<Usuario>) { co_return; }
