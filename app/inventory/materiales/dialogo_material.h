#pragma once
// The one dialog through which a material is created (no material given) or its record edited.
// It completes once the dialog, and the pending drying-temperature notice when it is shown, have
// closed; the caller then rebuilds its own view.
#include <QCoro/QCoroTask>
#include <memory>

#include "core/modelo.h"

class QWidget;

QCoro::Task<> dialogoMaterial(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                              std::shared_ptr<Usuario> usuario);
