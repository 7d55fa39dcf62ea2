#include "core/manuales.h"

#include <QHash>

namespace {

const QString& elegir(const QString& idioma, const QString& en, const QString& es) {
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
    return manuales.front();
}

QString claveManualDeRol(const QString& rol) {
    // Role texts compare exactly, case included.
    static const QHash<QString, QString> mapa = {
        {QStringLiteral("Admin"), QStringLiteral("administrador")},
        {QStringLiteral("Super Admin"), QStringLiteral("administrador")},
        {QStringLiteral("Editor"), QStringLiteral("editor")},
        {QStringLiteral("Operator"), QStringLiteral("operador")},
        {QStringLiteral("Mechanic"), QStringLiteral("mecanico")},
        {QStringLiteral("QC"), QStringLiteral("qc")},
        {QStringLiteral("Viewer"), QStringLiteral("consulta")},
        {QStringLiteral("Material Handler"), QStringLiteral("consulta")},
    };
    return mapa.value(rol, QStringLiteral("principal"));
}
