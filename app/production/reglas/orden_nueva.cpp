/*
 * Turns the typed texts of a new order into numbers, an error line or a plan that stores the
 * order. The live line and the plan take the required pounds from the same function, so the figure
 * shown and the one saved agree. planOrdenNueva does not repeat the checks of revisarOrdenNueva,
 * so the check has to come first.
 */
#include "production/reglas/orden_nueva.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "production/reglas/figuras.h"

#include <cmath>

std::int64_t enteroOCero(const QString& texto) { return enteroDeFormulario(texto.trimmed()).value_or(0); }

double gramosDe(const QString& texto) { return decimalDeFormulario(texto.trimmed()).value_or(0.0); }

double requeridoDeOrdenNueva(const CamposOrdenNueva& c) {
    // 5000 pieces at 20 g make 100000 g, about 220.46 lb.
    const double r = double(enteroOCero(c.piezas)) * gramosDe(c.disparo) / kGramosPorLibra;
    // Two finite factors can still overflow to infinity when multiplied.
    return std::isfinite(r) ? r : 0.0;
}

QString lineaMaterialRequerido(const CamposOrdenNueva& c) {
    return QStringLiteral("Material required: ") + fmtNum(requeridoDeOrdenNueva(c)) + QStringLiteral(" lb");
}

std::optional<QString> revisarOrdenNueva(const CamposOrdenNueva& c) {
    if (c.numero.trimmed().isEmpty() || c.cliente.trimmed().isEmpty() || c.parteNumero.trimmed().isEmpty())
        return QStringLiteral("Order #, client and part # are required");
    // Letters or 12.5 read as 0, so they stop here too.
    if (enteroOCero(c.piezas) <= 0) return QStringLiteral("Pieces must be greater than 0");
    return std::nullopt;
}

PlanOrdenNueva planOrdenNueva(const CamposOrdenNueva& c, const QString& usuario, const FechaHora& ahora,
                              const ListaOrdenes& ordenes) {
    auto o = std::make_shared<OrdenProduccion>();
    o->id = idOrdenNueva(ahora, ordenes);
    o->numeroOrden = c.numero.trimmed();
    o->cliente = c.cliente.trimmed();
    o->parteNumero = c.parteNumero.trimmed();
    o->parteNombre = c.parteNombre.trimmed();
    o->po = c.po.trimmed();
    o->lote = c.lote.trimmed();
    o->ciclo = c.ciclo.trimmed();
    o->cantidadPiezas = enteroOCero(c.piezas);
    // Drop-down values go in as chosen, untrimmed.
    o->maquina = c.maquina;
    o->moldeCodigo = c.moldeCodigo;
    o->materialCodigo = c.materialCodigo;
    o->materialNombre = c.materialNombre;
    o->cavidades = enteroOCero(c.cavidades);
    o->disparoGramos = gramosDe(c.disparo);
    o->requeridoLb = requeridoDeOrdenNueva(c);
    o->estado = EstadoOrden::pendiente;
    o->creadaPor = usuario;
    o->fechaCreacion = textoIsoLocal(ahora);
    // Inserted first, then saved; both changes and the returned orden share one object.
    return {{cambio::InsertarOrden{o}, cambio::GuardarOrden{o}}, o};
}
