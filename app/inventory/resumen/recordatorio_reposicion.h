#pragma once
// The "Materials to restock" dialog: the running orders that will soon lack material. A tap on
// a row closes it with that row's material; "Later" or Escape closes it with none.
#include "inventory/reglas/reposicion.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;

QCoro::Task<std::shared_ptr<MaterialAlmacen>> recordatorioReposicion(QWidget* contexto,
                                                                     QList<PendienteReposicion> pendientes);
