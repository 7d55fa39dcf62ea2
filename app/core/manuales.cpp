/*
 * Picks the manual to open and the language of its texts. claveManualDeRol turns a role into a
 * key, manualPorClave turns that key into a manual, and titulo and texto then choose between the
 * two stored languages.
 */
#include "core/manuales.h"

#include <QHash>

#include "core/roles.h"

namespace {

const QString& elegir(const QString& idioma, const QString& en, const QString& es) {
    // The match is exact, so "ES" or "es-MX" gives English.
    return idioma == QLatin1String("es") ? es : en;
}

}  // namespace

QString PasoM::texto(const QString& idioma) const { return elegir(idioma, en, es); }
QString SeccionM::titulo(const QString& idioma) const { return elegir(idioma, tituloEn, tituloEs); }
QString ManualM::titulo(const QString& idioma) const { return elegir(idioma, tituloEn, tituloEs); }

const ManualM& manualPorClave(const QString& clave) {
    const auto& manuales = manualesAyuda();
    for (const ManualM& m : manuales)
        if (m.clave == clave)
            return m;
    // front() needs a non-empty vector, and it is the main manual because manualesAyuda lists that
    // one first.
    return manuales.front();
}

QString claveManualDeRol(const QString& rol) {
    // Role texts compare exactly, case included.
    static const QHash<QString, QString> mapa = {
        {RolUsuario::admin, QStringLiteral("administrador")},
        {RolUsuario::superAdmin, QStringLiteral("administrador")},
        {RolUsuario::editor, QStringLiteral("editor")},
        {RolUsuario::operador, QStringLiteral("operador")},
        {RolUsuario::mecanico, QStringLiteral("mecanico")},
        {RolUsuario::calidad, QStringLiteral("qc")},
        {RolUsuario::visor, QStringLiteral("consulta")},
        {RolUsuario::manejoMaterial, QStringLiteral("consulta")},
    };
    return mapa.value(rol, QStringLiteral("principal"));
}
