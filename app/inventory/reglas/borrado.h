#pragma once
// Deleting a material for good: its record, its movement history and its photos.
#include "core/cambios.h"

#include <QString>

// Takes every material of that code and every movement of it out of the lists, then has the
// store delete the same. A code no longer listed is no error: a snapshot may have taken the
// record away already, and the store's delete still runs.
Plan planBorrado(const QString& codigo);
