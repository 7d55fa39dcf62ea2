#pragma once
// A shift's production on a running machine: who may register it on an automatic machine, the
// shift and the day it belongs to (fixed when the form opens), the form's start, its live line,
// its checks in order, the record a save sends, and the summary after a confirmed save.
#include "production/reglas/arranque.h"
#include "production/vocabulario.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// "Automatic machine": only its watcher (trimmed, case ignored) or an administrator registers its
// production; none when the user may.
std::optional<TextosDialogo> avisoVigilanteTurno(const Maquina& m, const Usuario& u);

// The shift of the time of day, and the day it belongs to: a third shift before 06:00 is the
// previous day's.
struct TurnoDelDia {
    QString turno;
    QDate fecha;
};
TurnoDelDia turnoDelDia(const QDateTime& ahora);
// "1st shift" / "1er turno" ...
QString etiquetaTurno(const QString& turno);
// The record's time: the day at the shift's start (06:00, 14:00, 22:00), local, zero seconds.
QDateTime inicioDeTurno(const TurnoDelDia& t);

// The form's texts as typed.
struct FormularioTurno {
    QString operador, shots, disparo, cavidades, scrap, razon, horaFin;
};

// What the form holds from its opening to its close.
struct AperturaTurno {
    TurnoDelDia turno;
    double gramos = 0;            // the machine's shot weight read as grams
    bool pesoBloqueado = false;   // taken from the machine (grams above 0)
    std::int64_t cavidadesMaquina = 0;
    bool cavidadesBloqueadas = false;  // taken from the machine (above 0)
    FormularioTurno inicial;
    QString titulo;      // "Shift production - <machine>"
    QString lineaOrden;  // "Order <n>", " - <part name>" when there is one
};
AperturaTurno abrirTurno(const Maquina& m, const Usuario& u, const QDateTime& ahora);

// The figures the form works with: the weight and cavities of the machine when locked, else
// the typed ones; a text that does not read counts 0.
struct CifrasTurno {
    std::int64_t shots = 0;
    double gramos = 0;
    std::int64_t cavidades = 0;
    double scrap = 0;
    double piezas = 0;       // shots × cavities − scrap
    double consumidoLb = 0;  // shots × grams / 453.592
};
CifrasTurno cifrasTurno(const AperturaTurno& a, const FormularioTurno& f);
// "= <good> good pieces - <lb> lb of material", and the warning when the scrap is more than
// shots x cavities.
struct LineaViva {
    QString texto;
    std::optional<QString> aviso;
};
LineaViva lineaVivaTurno(const AperturaTurno& a, const FormularioTurno& f);
// The first check that fails on "Save shift" (English only); none when the form may be saved.
std::optional<QString> revisarTurno(const AperturaTurno& a, const FormularioTurno& f);

// The code of the newest stock out of the machine's order to it; "" when there is none.
QString materialDeLaSalida(const Maquina& m, const ListaMovimientos& movs = movimientos);
// The record a save sends: the machine as listed now, the user who registers, the identifier
// kept from an earlier attempt ("" at the first) and the moment of this attempt.
RegistroProduccion registroDeTurno(const AperturaTurno& a, const FormularioTurno& f, const Maquina& m, const Usuario& u,
                                   const QString& docId, const FechaHora& ahora);

// What a save that the cloud did not confirm leaves in the form's error line.
QString errorGuardadoTurno();
// "✅ Data saved" and its four lines.
TextosDialogo resumenTurno(const RegistroProduccion& r);
