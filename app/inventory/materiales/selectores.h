#pragma once
// Search-and-pick dialogs over the catalogue and the orders. They only choose: the record
// given back is the very object of its list, or none when the dialog closed without a choice.
#include "core/listas.h"

#include <QCoro/QCoroTask>
#include <memory>

class QWidget;

// actual only marks its row (by code).
QCoro::Task<std::shared_ptr<MaterialAlmacen>> elegirMaterialCatalogo(QWidget* contexto,
                                                                     std::shared_ptr<MaterialAlmacen> actual = nullptr);
QCoro::Task<std::shared_ptr<OrdenProduccion>> elegirOrdenExistente(QWidget* contexto);
