#pragma once
// The operator's machine of the day: which machines the picker offers ("Which machine are you on
// today?"), the registration of the operator on the one picked, and the reactivation of a machine
// that stood stopped for its mould when an operator registers on it. As plans: the caller applies.
#include "core/cambios.h"
#include "production/vocabulario.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A machine the picker offers at that time: in use, with a mould and a material (code or text),
// and free for this shift (no operator, or one registered in another shift; a registration
// time that does not read counts as this shift).
bool lista78(const Maquina& m, const QDateTime& ahora);

struct FilaPicker {
    QString nombre;
    QString anterior;  // "Previous operator: <op> · Shift change" when someone held it
};
// The machines offered, those with an operator and the automatic ones, each by name in
// character-code order.
struct ListasPicker {
    QList<FilaPicker> conOperador;
    QList<FilaPicker> automaticas;
    bool vacias() const { return conOperador.isEmpty() && automaticas.isEmpty(); }
};
ListasPicker listasPicker(const ListaMaquinas& maquinas, const QDateTime& ahora);

// The picker's texts, in the current language.
struct TextosPicker {
    QString titulo, vacio, volver, automaticas, yaNoLibre;
};
TextosPicker textosPicker();

// The machine is stopped because of its mould: "Mold damaged", or its mould (the first of that
// exact code) in "Maintenance".
bool pausaPorReparacionDeMolde79(const Maquina& m);

// Steps of a plan. v: the machine as the plan has made it so far (destino: its listed record).
// The stop and the short pause cleared and the machine saved, then its mould released: true;
// false, and nothing, when it is not stopped for its mould.
bool reactivarSiMoldeReparado79(const std::shared_ptr<Maquina>& destino, Maquina v, const QString& usuario, Plan& plan);
// Its mould back from "Maintenance" to "On machine" on it (rack and position kept), saved; and
// the "reactivacion_registro" event, with the reason that says whether a mould was released.
void liberarMoldeReparado79(const Maquina& m, const QString& usuario, Plan& plan);
// The user's last machine becomes nombre and is saved, unless it is that already or nombre is "".
void recordarUltimaMaquina(const std::shared_ptr<Usuario>& u, const QString& nombre, Plan& plan);

// An Operator registered on the machine picked: the operator since ahora and saved, "cambio"
// when another operator held it (else "registro"), the last machine unless it is automatic, and
// the reactivation. reactivada: the registration lifted a mould-repair stop. Any other role:
// nothing.
struct PlanRegistroPicker {
    Plan plan;
    bool reactivada = false;
};
PlanRegistroPicker planRegistrarDesdePicker(const std::shared_ptr<Maquina>& m, const std::shared_ptr<Usuario>& u,
                                            const FechaHora& ahora);
