// Stand-in until the mould dialog is built: nothing opens.
#include "production/produccion.h"

QCoro::Task<> dialogoMolde(QWidget*, std::shared_ptr<Molde>, std::shared_ptr<Usuario>) { co_return; }
