#pragma once
// The material dialog's rules: the automatic material code, the save check and what applying
// the input changes and saves.
#include "core/cambios.h"
#include "core/nube.h"  // codigoEsDocumento

#include <QDate>
#include <QString>
#include <optional>

// The automatic code for a material named nombre: the first two characters of the trimmed,
// upper-cased name (padded with "X"), then one more than the highest number after the first
// two characters of the codes of six or more characters that start with them, at least four
// digits. A candidate that names the same document as a listed code (under Nube::_idSeguro)
// is passed over for the next number.
QString _siguienteCodigo(const QString& nombre, const ListaMateriales& lista);
QString _siguienteCodigo(const QString& nombre);

// The dialog's thirteen texts, in the order of the form.
struct CamposMaterial {
    QString codigo, nombre, grado, lote, categoria, proveedor, presentacion, color, ubicacion;
    QString stock, minimo, temperatura, nota;
};
// The texts a material opens with (all empty for a new one).
CamposMaterial camposDe(const MaterialAlmacen& m);

// The red line for a Save, or none when the input may be applied. codigoAnterior is the
// edited material's code as it stood when the dialog opened, none for a new material.
std::optional<QString> revisarMaterial(const CamposMaterial& campos, const CamposMaterial& inicial,
                                       const std::optional<QString>& codigoAnterior, const ListaMateriales& lista);

struct PlanMaterial {
    Plan plan;
    std::shared_ptr<MaterialAlmacen> registro;
    bool temperaturaPendiente = false;  // a new material saved without a drying temperature
};
// Applying a checked input. actual is the edited material as listed now (looked up again by
// its old code), none for a new material. When editing, only the fields whose text changed
// since the dialog opened are taken; the others keep what the record holds now.
PlanMaterial planMaterial(const CamposMaterial& campos, const CamposMaterial& inicial,
                          const std::shared_ptr<MaterialAlmacen>& actual, const QString& usuario, const QDate& hoy,
                          const ListaMateriales& lista);
