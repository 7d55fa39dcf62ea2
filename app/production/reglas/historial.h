#pragma once
// The run history: what one machine made for one order with one mould, summarised from the
// shift production records whenever a history is asked for (never stored), and the texts of a
// run's card.
#include "production/vocabulario.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// The order of records in time: by fechaHora; records of the same moment by when they were
// registered (none first), then by their document. So every computer puts them the same way
// whatever order the list holds them in.
bool registroAnterior(const RegistroProduccion& a, const RegistroProduccion& b);

struct CorridaHistorial {
    QString maquina;
    QString orden;
    QString moldeCodigo;
    QString materialCodigo;  // of the run's oldest record
    FechaHora inicio;        // the oldest record's fechaHora
    FechaHora fin;           // the newest record's fechaHora
    int registros = 0;       // shown as shifts
    double piezas = 0;
    double scrap = 0;
};
using ListaCorridas = QList<CorridaHistorial>;

// The records grouped by machine, order and mould (as stored, exactly; a run is not cut by
// time), newest end first; runs that end on the same record moment keep the order in which
// their keys first appear in the records.
ListaCorridas _agruparCorridas(const ListaProduccion& registros);
// The runs of the records of produccion (or of the list given) whose maquina, or whose
// moldeCodigo, is exactly the one given.
ListaCorridas historialDeMaquina(const QString& maquina, const ListaProduccion& registros = produccion);
ListaCorridas historialDeMolde(const QString& moldeCodigo, const ListaProduccion& registros = produccion);

// Which runs a history marks "Current run": those of the order running now (not empty); in a
// mould's history only those on the machine the mould is on now.
bool esCorridaActual(const CorridaHistorial& c, bool porMolde, const QString& maquinaActual, const QString& ordenActual);

// The card of a run: its heading (the machine in a mould's history, "Order <n>" in a machine's)
// and its label-and-value lines in order, those with an empty value left out. Mould numbers and
// material names are looked up in listaMoldes and materiales; texts in the current language.
QString tituloCorrida(const CorridaHistorial& c, bool porMolde);
QList<std::pair<QString, QString>> filasCorrida(const CorridaHistorial& c, bool porMolde);

// What a history screen is opened with, taken at the tap.
struct Historial {
    QString titulo;
    ListaCorridas corridas;
    bool porMolde = false;
    QString maquinaActual;  // a mould's history: the machine the mould is on now
    QString ordenActual;    // the order running now ("" for none)
};
// A machine's: "History - <name>", its runs, the order it runs while in use.
Historial historialParaMaquina(const Maquina& m);
// A mould's: "Run history", its runs, the machine it is on and the order that machine runs while
// in use (found by maquinaPorNombre).
Historial historialParaMolde(const Molde& molde);
