#pragma once
// The production sheet of a machine's run, and the work order: every text the screen and the
// printout show, worked out once from the records, the machine and the order or mould, before
// anything is laid out. Screen and printout differ only where they say so.
#include "production/vocabulario.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct CampoHoja {
    QString etiqueta;
    QString valor;
};

// One record's line of the table, its texts column by column, and what its note says.
struct LineaHoja {
    QString fecha;      // "DATE": year-month-day
    QString turno;      // "SHIFT"
    QString inicio;     // "START": horaInicio, else the record's hour and minute
    QString fin;        // "STOP": horaFin, else "-"
    QString shots;      // "SHOTS"
    QString scrap;      // "SCRAP": "0" when not above 0
    QString aceptadas;  // "ACCEPTED"
    QString balance;    // "BALANCE": the pieces still to make after this line
    QString operador;   // "OPERATOR"
    QString razon;      // the scrap reason
    bool noCuadra = false;

    // A note line goes under the record when it has a reason or does not square.
    bool conNota() const { return !razon.isEmpty() || noCuadra; }
    // "Reason: <reason>", then "  ⚠ DOES NOT SQUARE" on the screen, "  DOES NOT SQUARE" printed.
    QString nota(bool enPantalla) const;
};

struct HojaProduccion {
    // "MACHINE" to "LBS REQUIRED", in the order printed; "WORK CENTER" (screen only) apart.
    QList<CampoHoja> campos;
    QString workCenter;
    QList<LineaHoja> lineas;  // oldest first
    // The totals line: shots, scrap, accepted pieces and the final balance; the material used.
    QString totalShots, totalScrap, totalAceptadas, balanceFinal;
    QString materialUsado;  // fmtLb of the pounds consumed, without the unit
};

// The table's columns: heading, share of the row's width, right-aligned. The totals line puts
// "TOTALS" over the first four (kFlexTotales).
struct ColumnaHoja {
    const char* titulo;
    int flex;
    bool derecha;
};
inline constexpr ColumnaHoja kColumnasHoja[] = {
    {"DATE", 22, false},  {"SHIFT", 10, false}, {"START", 11, false},    {"STOP", 11, false},
    {"SHOTS", 11, true},  {"SCRAP", 11, true},  {"ACCEPTED", 13, true}, {"BALANCE", 14, true},
    {"OPERATOR", 17, false},
};
inline constexpr int kFlexTotales = 22 + 10 + 11 + 11;

// The sheet of the machine's run (records of its nombre and usoOrden), or, with an order, of
// that order on this machine (records of its nombre and the order's numeroOrden); the header
// from the order when there is one, else from the machine's run; the balance opens at the
// order's pieces, else the run's. Records from the list given, taken oldest first
// (registroAnterior).
HojaProduccion hojaProduccion(const Maquina& m, const OrdenProduccion* orden,
                              const ListaProduccion& registros = produccion);

// "Generated from the warehouse system", then " · " on the screen or " - " printed, and the time.
QString lineaGenerada(const QDateTime& cuando, bool enPantalla);

// --- The work order of a machine's current run.

struct OrdenMaquina {
    QString fecha;    // "DATE: " at the head, left: usoDesde as stored
    QString maquina;  // "MACHINE: " at the head, right
    QList<CampoHoja> campos;    // "FG LOT NUMBER" to "SHOT WT"
    QList<CampoHoja> material;  // "MATL GRADE & DESC", "LBS REQUIRED"
    QString comentario;         // usoNota; two empty ruled lines follow it
};

// "MOLD #": the mould's number when a mould is given and has one, else its code; with no mould,
// the machine's usoMoldeCodigo as typed.
QString moldeOrdenMaquina(const Maquina& m, const Molde* molde);
OrdenMaquina ordenMaquina(const Maquina& m, const Molde* molde);
