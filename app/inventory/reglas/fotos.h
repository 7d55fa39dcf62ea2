#pragma once
// A material's photos: adding one and removing one, as plans. The photo to remove is named by
// itself, not by its place: the list may have changed while the viewer was open.
#include "core/cambios.h"

// The photo goes at the end of the material's photos, and the slots are saved.
Plan planAgregarFoto(const std::shared_ptr<MaterialAlmacen>& material, const Foto& foto);
// The first photo equal to foto leaves the material's photos, and the slots are saved; nothing
// when the material holds no such photo any more.
Plan planQuitarFoto(const std::shared_ptr<MaterialAlmacen>& material, const Foto& foto);
