#pragma once
// The correction of a shift production record ("Edit shift"): the form's texts and figures, its
// checks, the record it makes, and the audit entry with its one-line summary. As every floor flow:
// the step (the records, the answers so far → the next question with its texts, the save, a stop,
// or done) and the plan of an edit the cloud confirmed. The screen's flow asks and applies.
#include "core/cambios.h"
#include "production/reglas/arranque.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// The form's texts as shown and typed. turno: the chosen shift's value ("1st", "2nd", "3rd").
struct FormularioEdicionTurno {
    QString turno;
    QString fecha, inicio, fin, operador, shots, piezas, scrap, razon, disparo, cavidades;
};

// The texts the form opens with for the record.
FormularioEdicionTurno formularioEdicionInicial(const RegistroProduccion& r);
// The shift and the date are offered only to administrators.
bool edicionCambiaTurnoYFecha(const Usuario& u);

// "= <accepted> good pieces - <lb> lb of material", the pounds with two decimals.
QString lineaEdicionEnVivo(const FormularioEdicionTurno& f);
// The warning when accepted + scrap do not match shots x cavities (cavities 1 or more); "" else.
QString avisoEdicionNoCuadra(const FormularioEdicionTurno& f);
// The first check that fails, in order, with its message; none when the texts can be saved.
std::optional<QString> revisarEdicionTurno(const FormularioEdicionTurno& f);
// The day of the date text ("YYYY-MM-DD", whole numbers carried over the calendar: month 13 is
// January of the next year, 30 February is 2 March); none when it does not read or the carry
// lands outside the years a document can hold (1 to 9999).
std::optional<QDate> diaDeEdicion(const QString& fecha);

// The texts the save takes: those the user changed from what the form opened with, and for the
// others what the record (as it stands now) shows, so a change another computer made meanwhile to
// a field left alone is kept.
FormularioEdicionTurno formularioTomado(const FormularioEdicionTurno& inicial, const FormularioEdicionTurno& tecleado,
                                        const RegistroProduccion& actual);
// The record as the checked texts make it: machine, order, mould, material, user, registration
// time and document as antes has them.
RegistroProduccion registroEditado(const RegistroProduccion& antes, const FormularioEdicionTurno& f);

// What an edit changed, field by field in a fixed order, joined with " · "; "no field changes".
QString resumenCambiosEdicion(const EdicionTurno& e);

// --- The dialogs' texts.

// "Edit shift": the record has not reached the cloud yet.
TextosDialogo avisoTurnoSinDocumento();
// The form's title ("Edit shift - <machine>") and its line "Order <order>".
TextosDialogo textosFormularioEdicion(const RegistroProduccion& r);
// The error line of an update the cloud did not confirm.
QString textoEdicionNoConfirmada();
// "✅ Data saved" with the machine, the shift, the shots and the good pieces of the new record.
TextosDialogo textosEdicionGuardada(const RegistroProduccion& nuevo);

// --- The flow.

enum class PreguntaEdicionTurno { Aviso, Formulario };

struct RespuestasEdicionTurno {
    bool avisoVisto = false;                       // the notice of a record without document
    bool cancelada = false;                        // the form cancelled or dismissed
    std::optional<FormularioEdicionTurno> tecleado;  // the texts at the last "Save shift"
    std::optional<bool> confirmada;                // what the cloud answered to the update of those texts
};

struct PasoEdicionTurno {
    enum class Tipo { Pregunta, Guardar, Detenida, Lista };
    Tipo tipo = Tipo::Detenida;
    PreguntaEdicionTurno pregunta = PreguntaEdicionTurno::Formulario;
    TextosDialogo textos;  // the notice's, or the form's title and order line
    QString error;         // the form's new error line ("" leaves it as it is)
    // To save: the texts taken and the record they make.
    FormularioEdicionTurno tomado;
    std::shared_ptr<RegistroProduccion> nuevo;
};

// The next step: nothing for a user who may not edit records; for a record without document its
// notice, then a stop; the form (again with the first failing check's message, or with the
// failure of the last update); the update of the record the texts make; done once confirmed.
// dado: the record as the form opened on it; base: the record the edit starts from (as listed
// when it was first saved).
PasoEdicionTurno pasoEdicionTurno(const Usuario& u, const RegistroProduccion& dado, const RegistroProduccion& base,
                                  const RespuestasEdicionTurno& r);

struct PlanEdicionTurno {
    Plan plan;
    std::shared_ptr<EdicionTurno> edicion;
};
// After the update was confirmed, at ahora: the new record in the place of the listed one (the
// same object, or the same document; first when none) with produccion sorted again, then the edit
// first in edicionesTurnos and saved. Logged also when no field changed.
PlanEdicionTurno planEdicionConfirmada(const std::shared_ptr<RegistroProduccion>& listado,
                                       const std::shared_ptr<RegistroProduccion>& antes,
                                       const std::shared_ptr<RegistroProduccion>& nuevo, const Usuario& u,
                                       const FechaHora& ahora);
