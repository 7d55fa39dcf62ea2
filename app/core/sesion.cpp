#include "core/sesion.h"

void Sesion::tocar() {}
