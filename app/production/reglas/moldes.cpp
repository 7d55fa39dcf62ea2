/*
 * Generates mould codes and finds or clears the machines that hold a mould. The functions that
 * take a list only read it; the others apply them to the shared lists, and the clearing one saves
 * each machine it changes.
 */
#include "production/reglas/moldes.h"

#include "core/nube.h"

#include <QSet>

QString _siguienteCodigoMolde(const QString& texto, const ListaMoldes& moldes) {
    QString prefijo;
    // Other characters are skipped, not replaced: "7-caja" gives CA.
    for (QChar c : texto.trimmed().toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) prefijo += c;
        if (prefijo.size() == 2) break;
    }
    if (prefijo.isEmpty()) prefijo = QStringLiteral("MO");

    QSet<QString> tomados;
    tomados.reserve(moldes.size() * 2);
    for (const auto& m : moldes) {
        tomados.insert(m->codigo);
        tomados.insert(Nube::_idSeguro(m->codigo));
    }
    // With MO0001 and MO0002 taken this gives MO0003. Four digits is a minimum width, so 9999 is
    // followed by 10000.
    for (qint64 n = 1;; ++n) {
        const QString c = prefijo + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!tomados.contains(c)) return c;
    }
}

QString _siguienteCodigoMolde(const QString& texto) { return _siguienteCodigoMolde(texto, listaMoldes); }

ListaMaquinas maquinasConMoldeFuera(const QString& codigoMolde, const QString& maquina, const ListaMaquinas& maquinas) {
    ListaMaquinas r;
    const QString destino = maquina.trimmed().toLower();
    for (const auto& m : maquinas)
        if (m->nombre.trimmed().toLower() != destino && m->usoMoldeCodigo == codigoMolde) r << m;
    return r;
}

void limpiarMoldeDeOtrasMaquinas70(const Molde& k, const QString& maquina) {
    for (const auto& m : maquinasConMoldeFuera(k.codigo, maquina, listaMaquinas)) {
        m->usoMoldeCodigo.clear();
        Nube::guardarMaquina(*m);
    }
}
