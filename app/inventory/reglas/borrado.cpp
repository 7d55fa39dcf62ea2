#include "inventory/reglas/borrado.h"

Plan planBorrado(const QString& codigo) { return {cambio::QuitarMaterial{codigo}, cambio::BorrarMaterial{codigo}}; }
