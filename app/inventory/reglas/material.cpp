/*
 * Checks what was typed in the material dialog and turns it into a plan of changes. camposDe gives
 * the opening texts, which come back later as inicial, so that a field counts as edited only when
 * its text differs. revisarMaterial has to accept the input before planMaterial runs, because the
 * plan reads the quantities without reporting an error. Both get the code from codigoNuevo, so
 * apart from an automatic one the code that was checked is the code that is saved. No listed
 * record is altered here; the changes travel in the returned plan.
 */
#include "inventory/reglas/material.h"

#include "inventory/reglas/codigos.h"

#include "core/formato.h"
#include "core/nube.h"
#include "core/numeros.h"

#include <QSet>
#include <limits>

QString _siguienteCodigo(const QString& nombre, const ListaMateriales& lista) {
    return IndiceCodigos(lista).siguiente(nombre);
}

// Works from the module-level list materiales, so the answer depends on what that list holds at
// the time of the call.
QString _siguienteCodigo(const QString& nombre) { return _siguienteCodigo(nombre, materiales); }

CamposMaterial camposDe(const MaterialAlmacen& m) {
    CamposMaterial c;
    c.codigo = m.codigo;
    c.nombre = m.nombre;
    c.grado = m.grado;
    c.lote = m.lote;
    c.categoria = m.categoria;
    c.proveedor = m.proveedor;
    c.presentacion = m.presentacion;
    c.color = m.color;
    c.ubicacion = m.ubicacion;
    c.stock = fmtNum(m.cantidad);
    c.minimo = fmtNum(m.stockMinimo);
    // No temperature opens as an empty text, which keeps it apart from a stored 0.
    c.temperatura = m.tempSecado ? fmtNum(*m.tempSecado) : QString();
    c.nota = m.nota;
    return c;
}

namespace {
const QString kCodigoTomado = QStringLiteral("A material with that code already exists");
const QString kCantidadInvalida = QStringLiteral("Enter a valid quantity");

// Stock and minimum: empty is 0; any other text must read as a number.
std::optional<double> leerCantidad(const QString& texto) {
    if (texto.trimmed().isEmpty()) return 0.0;
    return decimalDeFormulario(texto);
}

// The code the record ends with, but for the automatic one of a new material (none then).
std::optional<QString> codigoNuevo(const CamposMaterial& c, const CamposMaterial& inicial,
                                   const std::optional<QString>& anterior) {
    // The raw texts are compared, so a code left alone keeps its exact stored form: "ab0001" stays
    // as it is, while a typed " ab0002 " becomes "AB0002".
    if (anterior && c.codigo == inicial.codigo) return *anterior;
    const QString t = c.codigo.trimmed().toUpper();
    if (!t.isEmpty()) return t;
    // Clearing the code while editing falls back to the old one instead of asking for an automatic
    // code.
    if (anterior) return *anterior;
    return std::nullopt;
}
}  // namespace

std::optional<QString> revisarMaterial(const CamposMaterial& campos, const CamposMaterial& inicial,
                                       const std::optional<QString>& codigoAnterior, const ListaMateriales& lista) {
    const QString nombre = campos.nombre.trimmed();
    const QString grado = campos.grado.trimmed();
    if (nombre.isEmpty() || grado.isEmpty()) return QStringLiteral("Name and Grade are required");
    const QString n = nombre.toLower();
    const QString g = grado.toLower();
    for (const auto& m : lista) {
        // Without this skip the edited record would clash with its own name and grade.
        if (codigoAnterior && m->codigo == *codigoAnterior) continue;
        if (m->nombre.trimmed().toLower() == n && m->grado.trimmed().toLower() == g)
            return QStringLiteral("A material with that name and grade already exists");
    }

    if (const auto codigo = codigoNuevo(campos, inicial, codigoAnterior)) {
        // A code that codigoEsDocumento turns down gets the same message as one already in use.
        if (!codigoEsDocumento(*codigo)) return kCodigoTomado;
        const QString doc = Nube::_idSeguro(*codigo);
        // Keeping its own document is no collision.
        if (!codigoAnterior || doc != Nube::_idSeguro(*codigoAnterior)) {
            for (const auto& m : lista) {
                if (codigoAnterior && m->codigo == *codigoAnterior) continue;
                if (Nube::_idSeguro(m->codigo) == doc) return kCodigoTomado;
            }
        }
    }

    // The test is for a missing value, not for zero: "" and "0" both pass. The temperature is left
    // to planMaterial, which stores none for a text that gives no number.
    if (!leerCantidad(campos.stock) || !leerCantidad(campos.minimo)) return kCantidadInvalida;
    return std::nullopt;
}

PlanMaterial planMaterial(const CamposMaterial& campos, const CamposMaterial& inicial,
                          const std::shared_ptr<MaterialAlmacen>& actual, const QString& usuario, const QDate& hoy,
                          const ListaMateriales& lista) {
    PlanMaterial r;
    const bool nuevo = !actual;
    const std::optional<QString> anterior = nuevo ? std::nullopt : std::optional<QString>(actual->codigo);
    // The edits go into a copy, so actual keeps its old values and the fields the dialog does not
    // show are carried over.
    MaterialAlmacen v = nuevo ? MaterialAlmacen({}, {}, 0, {}) : *actual;
    // When editing, a text as it opened leaves the field as the record holds it now.
    auto cambio = [&](const QString CamposMaterial::*campo) { return nuevo || campos.*campo != inicial.*campo; };
    auto texto = [&](const QString CamposMaterial::*campo, QString MaterialAlmacen::*destino) {
        if (cambio(campo)) v.*destino = (campos.*campo).trimmed();
    };

    if (const auto c = codigoNuevo(campos, inicial, anterior))
        v.codigo = *c;
    else
        v.codigo = _siguienteCodigo(campos.nombre, lista);
    if (cambio(&CamposMaterial::nombre)) v.nombre = campos.nombre.trimmed().toUpper();
    texto(&CamposMaterial::grado, &MaterialAlmacen::grado);
    texto(&CamposMaterial::lote, &MaterialAlmacen::lote);
    texto(&CamposMaterial::categoria, &MaterialAlmacen::categoria);
    texto(&CamposMaterial::proveedor, &MaterialAlmacen::proveedor);
    texto(&CamposMaterial::presentacion, &MaterialAlmacen::presentacion);
    texto(&CamposMaterial::color, &MaterialAlmacen::color);
    texto(&CamposMaterial::ubicacion, &MaterialAlmacen::ubicacion);
    texto(&CamposMaterial::nota, &MaterialAlmacen::nota);
    // If the dialog opened with 100 and the record has since dropped to 80, an untouched "100"
    // leaves 80 in place; only an edited text replaces it.
    if (cambio(&CamposMaterial::stock)) v.cantidad = leerCantidad(campos.stock).value_or(0);
    if (cambio(&CamposMaterial::minimo)) v.stockMinimo = leerCantidad(campos.minimo).value_or(0);
    if (cambio(&CamposMaterial::temperatura)) v.tempSecado = decimalDeFormulario(campos.temperatura);

    if (nuevo) {
        v.fecha = hoy.toString(QStringLiteral("yyyy-MM-dd"));
        v.creadoPor = usuario;
        r.registro = std::make_shared<MaterialAlmacen>(v);
        // The lambda named cambio does not get in the way here: a name before :: is looked up
        // among namespaces and types only.
        r.plan.push_back(cambio::AgregarMaterial{r.registro});
        r.temperaturaPendiente = !v.tempSecado.has_value();
    } else {
        // registro still holds the old values at this point; the new ones are in v, inside
        // PonerMaterial.
        r.registro = actual;
        r.plan.push_back(cambio::PonerMaterial{actual, v});
    }
    // A new code moves the material's document: the store writes the new and deletes the old at once.
    r.plan.push_back(cambio::GuardarMaterial{r.registro});
    if (anterior && *anterior != v.codigo)
        r.plan.push_back(cambio::MoverFotos{TipoFoto::material, *anterior, v.codigo, r.registro->fotos});
    return r;
}
