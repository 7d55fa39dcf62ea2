#pragma once
// The new-order dialog as values: what its fields read as, the live line of the material the
// order requires, the check of "Create order", and the plan that stores the new order.
#include "core/cambios.h"
#include "production/vocabulario.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The dialog's texts as typed, and what its drop-downs chose ("" for none).
struct CamposOrdenNueva {
    QString numero, cliente, parteNumero, parteNombre, po, lote, piezas, ciclo, cavidades, disparo;
    QString maquina;                         // the machine's name
    QString moldeCodigo;                     // the mould's code
    QString materialCodigo, materialNombre;  // the material's code and full name
};

// "Pieces" and "Cavities": the trimmed text as a whole number, else 0 (empty, 12.5, letters).
std::int64_t enteroOCero(const QString& texto);
// "Shot weight (grams)": the trimmed text as a decimal number, else 0 (also a text that reads as
// no finite number, such as NaN or Infinity).
double gramosDe(const QString& texto);
// The pounds the order requires: pieces × grams ÷ 453.592; cavities do not enter, nothing is
// added or rounded (0 when that is not finite).
double requeridoDeOrdenNueva(const CamposOrdenNueva& c);
// "Material required: <n> lb", n by fmtNum.
QString lineaMaterialRequerido(const CamposOrdenNueva& c);

// The error line of "Create order" (English only), none when the order may be created: order
// number, client and part number first, then the pieces. The number is not compared with other
// orders.
std::optional<QString> revisarOrdenNueva(const CamposOrdenNueva& c);

struct PlanOrdenNueva {
    Plan plan;
    std::shared_ptr<OrdenProduccion> orden;
};
// The new order, "Pending", first in listaOrdenes and saved: its identifier from idOrdenNueva
// over ordenes, its texts trimmed, created by usuario at ahora. Machine and mould stay as they
// are.
PlanOrdenNueva planOrdenNueva(const CamposOrdenNueva& c, const QString& usuario, const FechaHora& ahora,
                              const ListaOrdenes& ordenes = listaOrdenes);
