#pragma once
// The summary's figures and the stock outs grouped by the machine that received them.
#include "core/indices.h"
#include "core/listas.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>


// Today as instants: a movement's time read in local time, or in UTC when it was stored
// with a zone, falls on today's local date when it lies within the matching range.
struct DiaDeHoy {
    std::int64_t desdeUs = 0, hastaUs = 0;        // local midnight to the next one
    std::int64_t desdeUtcUs = 0, hastaUtcUs = 0;  // the same date on the UTC clock
    explicit DiaDeHoy(const QDateTime& ahora);
    bool contiene(const FechaHora& f) const;
    bool operator==(const DiaDeHoy&) const = default;
};

struct ResumenInventario {
    qsizetype materiales = 0;
    double stockTotal = 0;
    ListaMateriales bajos;  // in list order
    qsizetype movimientosHoy = 0;
    double entradasHoy = 0;  // type "IN"
    double salidasHoy = 0;   // every other type
};

// Over the lists given, every record walked.
ResumenInventario resumenInventario(const ListaMateriales& materiales, const ListaMovimientos& movimientos,
                                    const QDateTime& ahora);
// The same over the module-level lists, from the indexes the store keeps (what the summary tab
// shows): only what changed since the last question is looked at.
ResumenInventario resumenActual(const QDateTime& ahora);
// "120 lb (minimum 200 lb) - A3"
QString subtituloStockBajo(const MaterialAlmacen& m);

struct SeccionMaquina {
    QString clave;  // the movement's machine text exactly as stored
    ListaMovimientos salidas;  // in list order
    double total = 0;
};

// Stock outs with a machine, keyed by that text, sorted by character code.
QList<SeccionMaquina> seccionesPorMaquina(const ListaMovimientos& movimientos);
// The same sections of movimientos as an index: each group's figure is its total.
using IndiceSalidasPorMaquina = indices::Grupos<Movimiento, QString, double>;
IndiceSalidasPorMaquina& salidasPorMaquina();
// A section of the index as seccionesPorMaquina gives it.
SeccionMaquina seccionDe(const QString& clave, const IndiceSalidasPorMaquina::Grupo& g);
// "25 lb - 1 stock outs"
QString subtituloSeccion(const SeccionMaquina& s);
QString subtituloSeccion(double total, qsizetype salidas);
// The lines under one stock out of a section, each only when it has something to say.
QStringList lineasSalida(const Movimiento& m);
