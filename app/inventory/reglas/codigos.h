#pragma once
// The automatic material code: the name's first two letters and the next number of that
// prefix. Codes name the material's document, so a code whose document name another
// material already holds is never handed out.
#include "core/listas.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>

// The codes of a list of materials, indexed once for many look-ups (an import of
// thousands of rows asks for each row). _siguienteCodigo (material.h) is siguiente() over the
// list of the moment.
class IndiceCodigos {
public:
    explicit IndiceCodigos(const ListaMateriales& lista);

    // A material with this code joins the index.
    void agregar(const QString& codigo);
    // Some material has exactly this code.
    bool existe(const QString& codigo) const { return exactos_.contains(codigo); }
    // Some material's document has the name this code would get.
    bool documentoOcupado(const QString& codigo) const;
    // The automatic code for a material of this name.
    QString siguiente(const QString& nombre) const;

private:
    QSet<QString> exactos_;
    QSet<QString> documentos_;
    QHash<QString, std::int64_t> mayorPorPrefijo_;
};

// The two characters a name's codes start with: "abs" gives AB, "a" AX, "" XX.
QString prefijoCodigo(const QString& nombre);
