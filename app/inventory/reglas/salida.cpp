/*
 * Works out what a stock-out form may do with the text typed in it, and words the status lines and
 * rows shown beside its fields. revisarSalida runs its checks from the top on each call and stops
 * at the first one that needs a red line or a question. aceptarPregunta turns an accepted question
 * into a flag, and the caller passes the flags back so that the next run gets past that question.
 * The look-ups read the shared listaMoldes, and moldeEnOtraMaquina decides for the status line,
 * the row and the Save check alike whether a mould is taken.
 */
#include "inventory/reglas/salida.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "inventory/reglas/entrada.h"
#include "production/vocabulario.h"

#include <cmath>

// Two full passes, so a code match anywhere in the list beats a number match that stands earlier.
// If the first mould has number 12 and a later one has code 12, typing "12" returns the later one.
// Within a pass the first match wins.
std::shared_ptr<Molde> buscarMolde(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    // Without this, a blank field would equal the empty number of a mould that has none and pick
    // it.
    if (t.isEmpty()) return nullptr;
    for (const auto& k : listaMoldes)
        if (k->codigo.toLower() == t) return k;
    for (const auto& k : listaMoldes)
        if (k->numeroMolde.toLower() == t) return k;
    return nullptr;
}

// Matches anywhere inside the four texts, so "12" also finds code "A-120". List order is kept, and
// the entries are the registry's own shared moulds, not copies.
ListaMoldes filtrarMoldes(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return listaMoldes;
    ListaMoldes r;
    for (const auto& k : listaMoldes)
        if (k->codigo.toLower().contains(t) || k->numeroMolde.toLower().contains(t) || k->nombre.toLower().contains(t) ||
            k->cliente.toLower().contains(t))
            r << k;
    return r;
}

ListaMoldes filtrarMoldesCatalogo(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return listaMoldes;
    ListaMoldes r;
    for (const auto& k : listaMoldes)
        if (k->codigo.toLower().contains(t) || k->numeroMolde.toLower().contains(t) || k->nombre.toLower().contains(t))
            r << k;
    return r;
}

// The machine comes before the rack. A mould marked as on a machine but with no machine name falls
// through to the rack or the bare state. The position shows only together with a rack: rack B2,
// position 4 reads "<state> · Rack B2 · 4".
QString ubicacionMolde(const Molde& k) {
    if (k.estado == EstadoMolde::enMaquina && !k.maquina.isEmpty())
        return tr(QStringLiteral("On machine"), QStringLiteral("En máquina")) + QStringLiteral(": ") + k.maquina;
    if (!k.rack.isEmpty()) {
        QString s = k.estado + QStringLiteral(" \u00B7 Rack ") + k.rack;
        if (!k.posicion.isEmpty()) s += QStringLiteral(" \u00B7 ") + k.posicion;
        return s;
    }
    return k.estado;
}

// A mould with no machine name is not counted as being elsewhere. While the machine field is still
// blank, a mould mounted on a named machine does count, because its name differs from the empty
// text.
bool moldeEnOtraMaquina(const Molde& k, const QString& maquinaTexto) {
    return k.estado == EstadoMolde::enMaquina && !k.maquina.isEmpty() &&
           k.maquina.toLower() != maquinaTexto.trimmed().toLower();
}

// A machine in use is only an alert here. revisarSalida refuses it when its run has a different
// order number, so a red line under the field does not by itself stop the Save.
LineaEstado estadoMaquinaSalida(const QString& maquinaTexto) {
    const auto m = maquinaPorNombre(maquinaTexto);
    if (!m)
        return {tr(QStringLiteral("Not in the Machines registry yet: it will be saved as typed."),
                   QStringLiteral("Aún no está en el registro de Máquinas: se guardará como se escribió.")),
                Tono::Tenue, false};
    if (m->enUso) return {m->textoUso(), Tono::Alerta, true};
    return {QStringLiteral("Available"), Tono::Bien, true};
}

QString tituloMolde(const Molde& k) {
    QString s = k.codigo + QStringLiteral(" - ") + k.nombre;
    if (!k.numeroMolde.isEmpty()) s += QStringLiteral(" (Mold # ") + k.numeroMolde + QLatin1Char(')');
    return s;
}

// buscarMolde gives null both for an unknown mould and for a blank field, so the text itself tells
// "new" from "required". Past those two returns k is set and can be dereferenced.
LineaEstado estadoMoldeSalida(const QString& moldeTexto, const QString& maquinaTexto) {
    const auto k = buscarMolde(moldeTexto);
    if (!k && !moldeTexto.trimmed().isEmpty())
        return {tr(QStringLiteral("New mold: it will be created in Molds, already On machine."),
                   QStringLiteral("Molde nuevo: se creará en Moldes, ya montado en la máquina.")),
                Tono::Nuevo, false};
    if (!k)
        return {tr(QStringLiteral("Required for stock out to a machine."),
                   QStringLiteral("Obligatorio para la salida a una máquina.")),
                Tono::Tenue, false};
    if (moldeEnOtraMaquina(*k, maquinaTexto))
        return {QStringLiteral("Already in use on machine ") + k->maquina, Tono::Alerta, true};
    return {QStringLiteral("Selected: ") + tituloMolde(*k), Tono::Bien, true};
}

FilaMolde filaMoldeSalida(const Molde& k, const QString& maquinaTexto) {
    FilaMolde f;
    f.titulo = tituloMolde(k);
    // This test has to come before the plain state test below, which is also true for a mould on
    // another machine and would hide the red mark.
    if (moldeEnOtraMaquina(k, maquinaTexto)) {
        f.detalle = QStringLiteral("Already in use on machine ") + k.maquina;
        f.enOtraMaquina = true;
    } else if (k.estado == EstadoMolde::enMaquina) {
        f.detalle = QStringLiteral("On machine: ") + k.maquina;
    } else {
        f.detalle = k.estado;
    }
    return f;
}

FilaMaquina filaMaquinaSalida(const Maquina& m) {
    return {m.nombre, m.descripcion(), m.enUso ? m.textoUso() : QStringLiteral("Available")};
}

namespace {
PasoSalida error(const QString& e) {
    PasoSalida p;
    p.tipo = PasoSalida::Tipo::Error;
    p.error = e;
    return p;
}

// The refusal text travels with the question, so the caller can show it without running the check
// again. captura keeps its defaults here, as it does in error, and holds real values only when
// tipo is Listo.
PasoSalida pregunta(PreguntaSalida q, const QString& titulo, const QString& texto, const QString& confirmar,
                    const QString& siRechaza) {
    PasoSalida p;
    p.tipo = PasoSalida::Tipo::Pregunta;
    p.pregunta = q;
    p.titulo = titulo;
    p.texto = texto;
    p.confirmar = confirmar;
    p.siRechaza = siRechaza;
    return p;
}
}  // namespace

// The order of the checks is the order in which the user meets them. Errors end the attempt
// whatever was accepted before, while each question is skipped once its flag in r is set. stock is
// the quantity before this withdrawal.
PasoSalida revisarSalida(const FormularioSalida& f, const RespuestasSalida& r, double stock) {
    // A type other than salida takes the transfer path: it needs a destination instead of a
    // machine, and skips the order shortage, machine, order state and mould checks.
    const bool aMaquina = f.tipo == TipoMovimiento::salida;
    const auto q = leerCantidadPositiva(f.cantidad);
    // A difference that overflows is no stock either.
    if (!q || !nuevoStockValido(stock, -*q))
        return error(QStringLiteral("Enter a valid quantity"));
    // Taking out 150 lb with 100 lb in stock asks; once stockBajo is accepted the next run goes
    // on. Taking out exactly 100 lb leaves zero and does not ask.
    if (*q > stock && !r.stockBajo)
        return pregunta(PreguntaSalida::StockBajo, QStringLiteral("Low stock"),
                        QStringLiteral("You are taking out ") + fmtNum(*q) + QStringLiteral(" lb but only ") +
                            fmtNum(stock) + QStringLiteral(" lb are in stock. Continue anyway?"),
                        QStringLiteral("Continue anyway"), QStringLiteral("Not enough stock"));

    // Trimmed once here, so that the blank checks, the comparisons and the captured values use the
    // same text.
    const QString maquina = f.maquina.trimmed();
    const QString destino = f.destino.trimmed();
    const QString orden = f.orden.trimmed();
    if (aMaquina && maquina.isEmpty()) return error(QStringLiteral("Machine is required"));
    if (!aMaquina && destino.isEmpty()) return error(QStringLiteral("Transferred to is required"));
    if (orden.isEmpty()) return error(QStringLiteral("Order number is required"));
    const auto requiere = decimalDeFormulario(f.requiere);
    if (!requiere) return error(QStringLiteral("Order requires (lb) is required"));
    const double rq = *requiere;
    // Compares the order's whole need with the stock, not with the quantity being taken out. An
    // order for 500 lb with 300 lb in stock asks and reports 200 lb short, even if this delivery
    // is only 50 lb.
    if (aMaquina && stock < rq && !r.faltanteOrden)
        return pregunta(PreguntaSalida::FaltanteOrden, QStringLiteral("Low stock for this order"),
                        QStringLiteral("This order requires ") + fmtNum(rq) + QStringLiteral(" lb but only ") +
                            fmtNum(stock) + QStringLiteral(" lb are in stock (") + fmtNum(rq - stock) +
                            QStringLiteral(" lb short). Continue anyway?"),
                        QStringLiteral("Continue anyway"), QStringLiteral("Order requires more than the stock available"));

    // Stays empty until a mould move has been accepted, and is handed on unchanged in the capture.
    QString maquinaAnterior = r.maquinaAnterior;
    if (aMaquina) {
        if (f.molde.trimmed().isEmpty()) return error(QStringLiteral("Mold is required for stock out to a machine"));
        // The machine's own rule: it runs another order.
        if (const auto m = maquinaPorNombre(maquina);
            m && m->enUso && !m->usoOrden.trimmed().isEmpty() && m->usoOrden.trimmed().toLower() != orden.toLower())
            return error(tr(QStringLiteral("Machine ") + m->nombre + QStringLiteral(" is running order #") + m->usoOrden +
                                QStringLiteral(". Material cannot be delivered for order #") + orden +
                                QStringLiteral(" until that run is completed or the machine is released first."),
                            QStringLiteral("La máquina ") + m->nombre + QStringLiteral(" corre la orden #") +
                                m->usoOrden + QStringLiteral(". No se puede entregar material para la orden #") + orden +
                                QStringLiteral(" sin completar esa corrida o liberar la máquina primero.")));
        // An order number that ordenPorNumero does not find passes. A completed or cancelled order
        // is an error and not a question, so no answer gets past it.
        if (const auto o = ordenPorNumero(orden);
            o && (o->estado == EstadoOrden::completada || o->estado == EstadoOrden::cancelada)) {
            // The English text shows the stored state as it is, while the Spanish one needs its
            // own word. Just two states reach this point, so not cancelled means completed.
            const bool cancelada = o->estado == EstadoOrden::cancelada;
            return error(tr(QStringLiteral("Order #") + o->numeroOrden + QStringLiteral(" is ") + o->estado +
                                QStringLiteral(" and cannot receive material. Create a new order if this work has to "
                                               "run again."),
                            QStringLiteral("La orden #") + o->numeroOrden + QStringLiteral(" está ") +
                                (cancelada ? QStringLiteral("cancelada") : QStringLiteral("completada")) +
                                QStringLiteral(" y no puede recibir material. Crea una orden nueva si este trabajo "
                                               "tiene que correr de nuevo.")));
        }
        // An unknown mould gives null and raises no question, in line with the status line that
        // announces a new one. The question appears only for a mould on a different named machine
        // whose move is not yet accepted.
        if (const auto k = buscarMolde(f.molde); k && moldeEnOtraMaquina(*k, maquina) && !r.moldeTransferido) {
            PasoSalida p = pregunta(PreguntaSalida::MoldeEnUso, QStringLiteral("Mold already in use"),
                                    QStringLiteral("Mold ") + k->codigo + QStringLiteral(" is already on machine ") +
                                        k->maquina + QStringLiteral(". Transfer it to machine ") + maquina +
                                        QLatin1Char('?'),
                                    QStringLiteral("Transfer mold to machine ") + maquina,
                                    QStringLiteral("Mold ") + k->codigo + QStringLiteral(" is on machine ") + k->maquina);
            // Carried in the step so that aceptarPregunta can record where the mould was without
            // looking it up again.
            p.maquinaDelMolde = k->maquina;
            return p;
        }
    }

    PasoSalida listo;
    listo.tipo = PasoSalida::Tipo::Listo;
    // Filled by position, in the order CapturaSalida declares its fields. Many neighbours are
    // plain strings, so a swapped pair would compile without complaint.
    listo.captura = {f.tipo, *q, maquina, f.molde.trimmed(), destino, orden, rq, r.moldeTransferido, maquinaAnterior};
    return listo;
}

// Works on its own copy of the answers and returns it, so the caller must keep the result for the
// next revisarSalida. It is meant for a step of type Pregunta; in other steps pregunta still holds
// its default, StockBajo.
RespuestasSalida aceptarPregunta(RespuestasSalida r, const PasoSalida& p) {
    switch (p.pregunta) {
    case PreguntaSalida::StockBajo: r.stockBajo = true; break;
    case PreguntaSalida::FaltanteOrden: r.faltanteOrden = true; break;
    case PreguntaSalida::MoldeEnUso:
        // The first accepted move fixes the previous machine; accepting again does not overwrite
        // it.
        if (!r.moldeTransferido) r.maquinaAnterior = p.maquinaDelMolde;
        r.moldeTransferido = true;
        break;
    }
    return r;
}
