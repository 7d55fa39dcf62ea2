#include "inventory/reglas/codigos.h"

#include "core/nube.h"
#include "core/numeros.h"

#include <limits>

namespace {
constexpr qsizetype kLargoMinimo = 6;  // a shorter code does not count
}

QString prefijoCodigo(const QString& nombre) {
    QString p = nombre.trimmed().toUpper().left(2);
    while (p.size() < 2) p += QLatin1Char('X');
    return p;
}

IndiceCodigos::IndiceCodigos(const ListaMateriales& lista) {
    exactos_.reserve(lista.size());
    documentos_.reserve(lista.size());
    for (const auto& m : lista) agregar(m->codigo);
}

void IndiceCodigos::agregar(const QString& codigo) {
    exactos_.insert(codigo);
    documentos_.insert(Nube::_idSeguro(codigo));
    if (codigo.size() < kLargoMinimo) return;
    const QString mayus = codigo.toUpper();
    // A rest that is not a whole number counts as 0, which never raises the highest.
    const std::int64_t n = enteroDeFormulario(QStringView(mayus).mid(2).trimmed()).value_or(0);
    auto it = mayorPorPrefijo_.find(mayus.left(2));
    if (it == mayorPorPrefijo_.end())
        mayorPorPrefijo_.insert(mayus.left(2), std::max<std::int64_t>(n, 0));
    else if (n > *it)
        *it = n;
}

bool IndiceCodigos::documentoOcupado(const QString& codigo) const {
    return documentos_.contains(Nube::_idSeguro(codigo));
}

QString IndiceCodigos::siguiente(const QString& nombre) const {
    const QString prefijo = prefijoCodigo(nombre);
    std::int64_t n = mayorPorPrefijo_.value(prefijo, 0);
    // Past the highest number; then past any code whose document is already someone's
    // ("AB-0013" holds the document that "AB/0013" would write).
    QString codigo;
    for (qsizetype pasos = 0; pasos <= documentos_.size(); ++pasos) {
        if (n == std::numeric_limits<std::int64_t>::max()) break;
        ++n;
        codigo = prefijo + QString::number(n).rightJustified(4, QLatin1Char('0'));
        if (!documentos_.contains(Nube::_idSeguro(codigo))) break;
    }
    return codigo;
}
