/*
 * Edits a copy of the material and returns plans that put it in place and save its photos.
 */
#include "inventory/reglas/fotos.h"

Plan planAgregarFoto(const std::shared_ptr<MaterialAlmacen>& material, const Foto& foto) {
    MaterialAlmacen v = *material;
    v.fotos.append(foto);
    // The save step carries the pointer, not the edited copy, so it follows PonerMaterial.
    return {cambio::PonerMaterial{material, std::move(v)}, cambio::GuardarFotosMaterial{material}};
}

Plan planQuitarFoto(const std::shared_ptr<MaterialAlmacen>& material, const Foto& foto) {
    const qsizetype i = material->fotos.indexOf(foto);
    if (i < 0) return {};
    MaterialAlmacen v = *material;
    v.fotos.removeAt(i);
    return {cambio::PonerMaterial{material, std::move(v)}, cambio::GuardarFotosMaterial{material}};
}
