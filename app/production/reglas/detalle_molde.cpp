/*
 * Derives what the mould detail shows from the mould and the machine it is mounted on.
 * maquinaDelMolde is the gate: the material and the waiting notice both start from its answer and
 * come out empty when it finds none. The lookup is repeated on each call, so the results follow
 * the lists as they stand. The plan functions change nothing themselves; they return changes for
 * the caller to apply, and they read through the mould pointer, which must not be null.
 */
#include "production/reglas/detalle_molde.h"

#include "core/roles.h"
#include "core/textos.h"

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

std::shared_ptr<Maquina> maquinaDelMolde(const Molde& k) {
    if (k.estado != EstadoMolde::enMaquina || k.maquina.isEmpty()) return nullptr;
    return maquinaPorNombre(k.maquina);
}

std::shared_ptr<MaterialAlmacen> materialDelMolde(const Molde& k) {
    const auto m = maquinaDelMolde(k);
    if (!m || !m->enUso || m->usoMaterial.isEmpty()) return nullptr;
    return materialDeMaquina(*m);
}

QString avisoEsperaMolde(const Molde& k) {
    const auto m = maquinaDelMolde(k);
    if (!m || m->esperaMotivo.isEmpty()) return {};
    // The machine is named as the mould writes it, not as the machine's own record does.
    QString t = QStringLiteral("WAITING on ") + k.maquina + QStringLiteral(" - ") + m->esperaMotivo;
    if (!m->esperaNota.isEmpty()) t += QStringLiteral(" - ") + m->esperaNota;
    return t;
}

QList<FilaDetalle> filasDetalleMolde(const Molde& k, const Usuario& u) {
    QList<FilaDetalle> filas = {
        {::tr(QStringLiteral("Code"), QStringLiteral("Código")), k.codigo},
        {QStringLiteral("Mold number"), k.numeroMolde},
        {::tr(QStringLiteral("Part"), QStringLiteral("Parte")), k.nombre},
        {::tr(QStringLiteral("Client / Company"), QStringLiteral("Cliente / Compañía")), k.cliente},
        {::tr(QStringLiteral("Machine"), QStringLiteral("Máquina")), k.maquina},
        {QStringLiteral("Cavities"), k.cavidades >= 1 ? QString::number(k.cavidades) : QString()},
        {QStringLiteral("Rack"), k.rack},
        {::tr(QStringLiteral("Position"), QStringLiteral("Posición")), k.posicion},
        {::tr(QStringLiteral("Status"), QStringLiteral("Estado")), k.estado},
    };
    // Blank rows are dropped here, before the state buttons join: that row has an empty value on
    // purpose and would be removed too.
    filas.removeIf([](const FilaDetalle& f) { return f.valor.isEmpty(); });
    if (puedeCambiarEstadoMolde(u))
        filas << FilaDetalle{::tr(QStringLiteral("Change status"), QStringLiteral("Cambiar estado")), QString(),
                             FilaDetalle::Tipo::Estados};
    // These two stand below the buttons, past the filter above, so they are tested for blanks on
    // their own.
    for (const FilaDetalle& f : {FilaDetalle{::tr(QStringLiteral("Added by"), QStringLiteral("Agregado por")), k.creadoPor},
                                 FilaDetalle{::tr(QStringLiteral("Notes"), QStringLiteral("Notas")), k.notas}})
        if (!f.valor.isEmpty()) filas << f;
    return filas;
}

AccionesMolde accionesMolde(const Usuario& u) { return {esAdminRol(u.rol), esRolEditorProduccion(u.rol)}; }

TextosDialogo preguntaBorrarMolde(const Molde& k) {
    return {::tr(QStringLiteral("Delete mold"), QStringLiteral("Eliminar molde")),
            QStringLiteral("Are you sure you want to delete \"") + k.codigo + QStringLiteral(" - ") + k.nombre +
                QStringLiteral("\"?\n\nThis will permanently delete the mold. This cannot be undone."),
            ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), ::tr(QStringLiteral("Delete"), QStringLiteral("Eliminar"))};
}

Plan planBorrarMolde(const std::shared_ptr<Molde>& k) { return {cambio::QuitarMolde{k}, cambio::BorrarMolde{k->codigo}}; }

// The photo goes onto a copy, so the mould stays as it is until the plan is applied. The saving
// change carries just the pointer, not the new list, so it has to come after the one that puts the
// copy in place.
Plan planAgregarFotoMolde(const std::shared_ptr<Molde>& k, const Foto& foto) {
    Molde v = *k;
    v.fotos.append(foto);
    return {cambio::PonerMolde{k, std::move(v)}, cambio::GuardarFotosMolde{k}};
}

// The photo is looked up by equality when the plan is built, not by a position from the screen,
// which may have gone stale. With photos A, B, A, taking out A removes index 0 and leaves B, A.
Plan planQuitarFotoMolde(const std::shared_ptr<Molde>& k, const Foto& foto) {
    const qsizetype i = k->fotos.indexOf(foto);
    if (i < 0) return {};
    Molde v = *k;
    v.fotos.removeAt(i);
    return {cambio::PonerMolde{k, std::move(v)}, cambio::GuardarFotosMolde{k}};
}
