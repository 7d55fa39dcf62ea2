/*
 * Carries the edit of a shift record from form to saved change. The record becomes form texts, the
 * typed texts are merged over the current record, checked, and turned into a new record.
 * pasoEdicionTurno ties this together and keeps no state: given the answers so far, it says
 * whether to ask, stop, save or finish. planEdicionConfirmada then builds the list changes and the
 * audit entry. Reading is lenient in the live line and strict in revisarEdicionTurno, which must
 * pass before registroEditado is used.
 */
#include "production/reglas/edicion_turno.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/roles.h"
#include "core/textos.h"

#include <QStringList>
#include <charconv>
#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

namespace {

constexpr double kGramosPorLibra = 453.592;

QString dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool turnoValido(const QString& t) { return t == Turno::primero || t == Turno::segundo || t == Turno::tercero; }

QString textoDia(const QDate& d) {
    if (!d.isValid()) return {};
    return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QLatin1Char('-') + dos(d.month()) + QLatin1Char('-') +
           dos(d.day());
}

// Two decimals, as the live line shows the pounds.
QString dosDecimales(double v) {
    if (!std::isfinite(v)) return kSinCifra;
    // Large enough for any finite double: the longest has 309 digits before the point, plus sign,
    // point and two decimals. That is why the result's error code is not looked at.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    // A tiny negative such as -0.001 rounds to "-0.00"; the sign is dropped.
    if (s == QLatin1String("-0.00")) s = QStringLiteral("0.00");
    return s;
}

// Text that gives no number counts as 0 here and in decimal. Where that must be told apart from a
// typed 0, call the form reader directly, as revisarEdicionTurno does for pieces and scrap.
std::int64_t entero(const QString& t) { return enteroDeFormulario(t).value_or(0); }
double decimal(const QString& t) { return decimalDeFormulario(t).value_or(0); }

// 1000 shots of 45.3592 g are 45359.2 g, which is 100 lb. The live line, the check and the saved
// record share this formula, so they cannot disagree.
double consumoLb(std::int64_t shots, double gramos) { return double(shots) * gramos / kGramosPorLibra; }

// Days since 1970-01-01 of a proleptic Gregorian date, and back (years may be 0 or negative).
std::int64_t diasDesdeCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls last.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 gives era -1 and year 399 within it, where plain
    // division would give era 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: April is month 1 of this count and gives (153 + 2) / 5 = 31, the length
    // of March.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check: 1970-01-01 has era 4, year 369 of the era and day 306, so 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + doe - 719468;
}
// The exact inverse of diasDesdeCivil; the shift, the era length and the March-based months must
// stay the same in both.
void civilDesdeDias(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Gives January and February back to the calendar year that the March count took them from.
    y = yoe + era * 400 + (m <= 2);
}

// "HH:MM" as two whole numbers, hour 0 to 23, minute 0 to 59.
std::optional<QTime> horaDeEdicion(const QString& texto) {
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    if (partes.size() != 2) return std::nullopt;
    const auto h = enteroDeFormulario(partes[0]);
    const auto m = enteroDeFormulario(partes[1]);
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59) return std::nullopt;
    return QTime(int(*h), int(*m));
}

// The form and the summary show the record's time on this computer's clock, as the edit writes it.
QDateTime local(const FechaHora& f) { return f.isValid() ? QDateTime::fromMSecsSinceEpoch(f.msDesdeEpoch()) : QDateTime(); }

QString fechaHoraCorta(const FechaHora& f) {
    if (!f.isValid()) return {};
    const QDateTime t = local(f);
    return textoDia(t.date()) + QLatin1Char(' ') + dos(t.time().hour()) + QLatin1Char(':') + dos(t.time().minute());
}

// By value; two figures that are not numbers are the same figure.
bool mismoNumero(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

FormularioEdicionTurno formularioEdicionInicial(const RegistroProduccion& r) {
    FormularioEdicionTurno f;
    // A shift that is none of the three known ones opens as the first, so the form starts on a
    // valid choice.
    f.turno = turnoValido(r.turno) ? r.turno : QString(Turno::primero);
    const QDateTime t = local(r.fechaHora);
    f.fecha = textoDia(t.date());
    // The start as it was written wins; the clock time of the record fills in when there is none,
    // and an invalid time leaves it blank.
    f.inicio = !r.horaInicio.isEmpty() ? r.horaInicio
               : t.isValid()           ? dos(t.time().hour()) + QLatin1Char(':') + dos(t.time().minute())
                                       : QString();
    f.fin = r.horaFin;
    f.operador = r.operador;
    f.shots = QString::number(r.shots);
    f.piezas = fmtNum(r.piezas);
    f.scrap = fmtNum(r.scrap);
    f.razon = r.razonScrap;
    // A weight or cavity count that is not positive opens as blank, which reads back as 0.
    f.disparo = r.disparoGramos > 0 ? fmtNum(r.disparoGramos) : QString();
    f.cavidades = r.cavidades >= 1 ? QString::number(r.cavidades) : QString();
    return f;
}

bool edicionCambiaTurnoYFecha(const Usuario& u) { return esAdminRol(u.rol); }

// Works on half-typed text, since unreadable figures count as 0. The good pieces are the ones
// typed, not shots times cavities.
QString lineaEdicionEnVivo(const FormularioEdicionTurno& f) {
    return QStringLiteral("= ") + fmtNum(decimal(f.piezas)) + QStringLiteral(" good pieces - ") +
           dosDecimales(consumoLb(entero(f.shots), decimal(f.disparo))) + QStringLiteral(" lb of material");
}

QString avisoEdicionNoCuadra(const FormularioEdicionTurno& f) {
    const std::int64_t cavidades = entero(f.cavidades);
    // Without cavities there is no expected count to compare with.
    if (cavidades < 1) return {};
    const double buenasYScrap = decimal(f.piezas) + decimal(f.scrap);
    const double esperadas = double(entero(f.shots)) * double(cavidades);
    // The margin absorbs rounding in decimal pieces, and the negated form keeps a NaN silent.
    // Example: 100 shots x 4 cavities expect 400; 390 accepted + 8 scrap make 398, so the notice
    // appears. It is only a notice: revisarEdicionTurno does not refuse such a form.
    if (!(std::fabs(buenasYScrap - esperadas) > 0.001)) return {};
    return QStringLiteral("⚠ Accepted + scrap (") + fmtNum(buenasYScrap) + QStringLiteral(") do not match shots x cavities (") +
           fmtNum(esperadas) + QStringLiteral("). It will be saved as written, with the review alert.");
}

// A month or day past its range carries over instead of failing: 2024-02-30 becomes 2024-03-01,
// 2023-13-01 becomes 2024-01-01, and day 0 is the last day of the month before.
std::optional<QDate> diaDeEdicion(const QString& fecha) {
    const QStringList partes = fecha.trimmed().split(QLatin1Char('-'));
    if (partes.size() != 3) return std::nullopt;
    std::int64_t n[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = enteroDeFormulario(partes[i]);
        if (!v || *v < 0) return std::nullopt;
        n[i] = *v;
    }
    // Past these the carry cannot come back below the year 10000 (and the sums stay small).
    if (n[0] > 10'000 || n[1] > 120'012 || n[2] > 3'660'366) return std::nullopt;
    const std::int64_t meses = n[0] * 12 + (n[1] - 1);
    // Rounds down, so year 0 with month 0 (meses = -1) becomes December of year -1 rather than a
    // month outside 1 to 12.
    const std::int64_t anio = meses >= 0 ? meses / 12 : (meses - 11) / 12;
    const std::int64_t mes = meses - anio * 12 + 1;
    std::int64_t y, m, d;
    // Counts from the first of the month and adds the days, which is what lets the day run into
    // later months.
    civilDesdeDias(diasDesdeCivil(anio, mes, 1) + (n[2] - 1), y, m, d);
    // The year is judged after the carry: 0000-13-01 passes because it is 0001-01-01.
    if (y < 1 || y > 9999) return std::nullopt;
    return QDate(int(y), int(m), int(d));
}

// Returns the first problem found, top to bottom, or nothing when the form can be saved.
std::optional<QString> revisarEdicionTurno(const FormularioEdicionTurno& f) {
    if (entero(f.shots) <= 0) return QStringLiteral("Enter the shots of the shift");
    // Read without the fallback to 0, so an unreadable count is refused instead of being saved as
    // none.
    const auto piezas = decimalDeFormulario(f.piezas);
    if (!piezas || *piezas < 0) return QStringLiteral("Enter the accepted pieces");
    const auto scrap = decimalDeFormulario(f.scrap);
    if (!scrap || *scrap < 0) return QStringLiteral("Enter the scrap pieces");
    if (*scrap > 0 && f.razon.trimmed().isEmpty()) return QStringLiteral("Enter the reason for the scrap");
    // Both are optional: 0 or blank passes, and just a negative is refused.
    if (decimal(f.disparo) < 0 || entero(f.cavidades) < 0) return QStringLiteral("Shot weight and cavities cannot be negative");
    // The pounds consumed are written: a weight that makes them no finite figure is no weight.
    if (!std::isfinite(consumoLb(entero(f.shots), decimal(f.disparo)))) return QStringLiteral("Enter the shot weight in grams");
    // The date and the start go through the same readers registroEditado uses, so after this check
    // its fallbacks to an invalid date or time are not reached.
    if (!diaDeEdicion(f.fecha)) return QStringLiteral("Enter the shift date (YYYY-MM-DD)");
    if (!horaDeEdicion(f.inicio)) return QStringLiteral("Enter the start time (HH:MM)");
    return std::nullopt;
}

// A three-way merge: a field whose text differs from the opening form is the user's, the rest come
// from the current record. If the form opened with 100 shots and scrap 5, the user typed scrap 8
// and the record meanwhile went to 120 shots, the result is 120 shots and scrap 8.
FormularioEdicionTurno formularioTomado(const FormularioEdicionTurno& inicial, const FormularioEdicionTurno& tecleado,
                                        const RegistroProduccion& actual) {
    FormularioEdicionTurno r = formularioEdicionInicial(actual);
    // Each form field has to be in this list; one left out would lose what the user typed without
    // any error.
    for (QString FormularioEdicionTurno::*m :
         {&FormularioEdicionTurno::turno, &FormularioEdicionTurno::fecha, &FormularioEdicionTurno::inicio,
          &FormularioEdicionTurno::fin, &FormularioEdicionTurno::operador, &FormularioEdicionTurno::shots,
          &FormularioEdicionTurno::piezas, &FormularioEdicionTurno::scrap, &FormularioEdicionTurno::razon,
          &FormularioEdicionTurno::disparo, &FormularioEdicionTurno::cavidades})
        if (tecleado.*m != inicial.*m) r.*m = tecleado.*m;
    return r;
}

// Expects a form that passed revisarEdicionTurno. The record starts blank, so what the form does
// not hold is copied by hand below; a field added to the record must be added here or an edit
// clears it.
RegistroProduccion registroEditado(const RegistroProduccion& antes, const FormularioEdicionTurno& f) {
    RegistroProduccion r;
    const QDate dia = diaDeEdicion(f.fecha).value_or(QDate());
    const QTime hora = horaDeEdicion(f.inicio).value_or(QTime());
    // The date and time are taken in this computer's time zone, matching how local shows them in
    // the form.
    r.fechaHora = FechaHora(QDateTime(dia, hora));
    r.maquina = antes.maquina;
    r.orden = antes.orden;
    r.moldeCodigo = antes.moldeCodigo;
    r.materialCodigo = antes.materialCodigo;
    r.usuario = antes.usuario;
    r.registradoEn = antes.registradoEn;
    r.docId = antes.docId;
    r.shots = entero(f.shots);
    r.disparoGramos = decimal(f.disparo);
    r.cavidades = entero(f.cavidades);
    r.piezas = decimal(f.piezas);
    r.scrap = decimal(f.scrap);
    // Computed again from the new shots and weight, never carried over, so the pounds stay in step
    // with them.
    r.consumidoLb = consumoLb(r.shots, r.disparoGramos);
    r.turno = f.turno;
    r.operador = f.operador.trimmed();
    r.razonScrap = f.razon.trimmed();
    r.horaInicio = f.inicio.trimmed();
    r.horaFin = f.fin.trimmed();
    return r;
}

QString resumenCambiosEdicion(const EdicionTurno& e) {
    // Stands in for a missing side, so an edit without its before or after still gets a summary,
    // compared with a blank record.
    static const RegistroProduccion vacio;
    const RegistroProduccion& a = e.antes ? *e.antes : vacio;
    const RegistroProduccion& d = e.despues ? *e.despues : vacio;
    const QString flecha = QStringLiteral(" -> ");
    QStringList partes;
    auto parte = [&](const char* que, const QString& viejo, const QString& nuevo) {
        partes << QLatin1String(que) + viejo + flecha + nuevo;
    };
    // The start has no part of its own: registroEditado builds this time from the date and the
    // start, so a changed start shows here. Changes of shots and scrap together read "shots 100 ->
    // 120 · scrap 5 -> 8".
    if (a.fechaHora != d.fechaHora) parte("date/time ", fechaHoraCorta(a.fechaHora), fechaHoraCorta(d.fechaHora));
    if (a.turno != d.turno) parte("shift ", a.turno, d.turno);
    if (a.operador != d.operador) parte("operator ", a.operador, d.operador);
    if (a.shots != d.shots) parte("shots ", QString::number(a.shots), QString::number(d.shots));
    if (!mismoNumero(a.piezas, d.piezas)) parte("accepted ", fmtNum(a.piezas), fmtNum(d.piezas));
    if (!mismoNumero(a.scrap, d.scrap)) parte("scrap ", fmtNum(a.scrap), fmtNum(d.scrap));
    if (a.razonScrap != d.razonScrap)
        parte("reason ", QLatin1Char('"') + a.razonScrap + QLatin1Char('"'), QLatin1Char('"') + d.razonScrap + QLatin1Char('"'));
    if (!mismoNumero(a.disparoGramos, d.disparoGramos))
        parte("shot weight ", fmtNum(a.disparoGramos) + QStringLiteral(" g"), fmtNum(d.disparoGramos) + QStringLiteral(" g"));
    if (a.cavidades != d.cavidades) parte("cavities ", QString::number(a.cavidades), QString::number(d.cavidades));
    if (a.horaFin != d.horaFin) parte("stop ", a.horaFin, d.horaFin);
    return partes.isEmpty() ? QStringLiteral("no field changes") : partes.join(QStringLiteral(" · "));
}

TextosDialogo avisoTurnoSinDocumento() {
    return {::tr(QStringLiteral("Edit shift"), QStringLiteral("Editar turno")),
            QStringLiteral("This shift has not reached the cloud yet, so it cannot be edited. Wait for the connection and "
                           "try again."),
            {},
            ::tr(QStringLiteral("Close"), QStringLiteral("Cerrar"))};
}

TextosDialogo textosFormularioEdicion(const RegistroProduccion& r) {
    return {QStringLiteral("Edit shift - ") + r.maquina, QStringLiteral("Order ") + r.orden,
            ::tr(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), ::tr(QStringLiteral("Save shift"), QStringLiteral("Guardar turno"))};
}

QString textoEdicionNoConfirmada() {
    return ::tr(QStringLiteral("The save could NOT be confirmed in the cloud. Check the connection and tap Save shift again "
                               "— your data is still in the form."),
                QStringLiteral("NO se pudo confirmar el guardado en la nube. Revisa la conexión y toca Guardar turno otra "
                               "vez — tus datos siguen en el formulario."));
}

TextosDialogo textosEdicionGuardada(const RegistroProduccion& nuevo) {
    const QString texto = ::tr(QStringLiteral("Machine"), QStringLiteral("Máquina")) + QStringLiteral(": ") + nuevo.maquina +
                          QLatin1Char('\n') + ::tr(QStringLiteral("Shift"), QStringLiteral("Turno")) + QStringLiteral(": ") +
                          nuevo.turno + QStringLiteral("\nShots: ") + QString::number(nuevo.shots) + QLatin1Char('\n') +
                          ::tr(QStringLiteral("Good pieces"), QStringLiteral("Piezas buenas")) + QStringLiteral(": ") +
                          fmtNum(nuevo.piezas);
    return {::tr(QStringLiteral("✅ Data saved"), QStringLiteral("✅ Datos guardados")), texto, {},
            ::tr(QStringLiteral("OK"), QStringLiteral("Aceptar"))};
}

// The order of the tests is the rule: permission, then a record without a document, then
// cancelling, then the save's outcome, then the typed form. dado is the record the form was opened
// on; base is the one the typed changes are laid over.
PasoEdicionTurno pasoEdicionTurno(const Usuario& u, const RegistroProduccion& dado, const RegistroProduccion& base,
                                  const RespuestasEdicionTurno& r) {
    PasoEdicionTurno p;
    if (!puedeEditarTurno(u)) return p;
    p.tipo = PasoEdicionTurno::Tipo::Pregunta;
    if (dado.docId.isEmpty()) {
        // Once the notice has been seen the edit stops; it does not go on to the form.
        if (r.avisoVisto) p.tipo = PasoEdicionTurno::Tipo::Detenida;
        p.pregunta = PreguntaEdicionTurno::Aviso;
        p.textos = avisoTurnoSinDocumento();
        return p;
    }
    if (r.cancelada) {
        p.tipo = PasoEdicionTurno::Tipo::Detenida;
        return p;
    }
    // Set before the remaining tests so that a refused form or a failed save returns the same
    // question, with p.error added.
    p.pregunta = PreguntaEdicionTurno::Formulario;
    p.textos = textosFormularioEdicion(dado);
    if (!r.tecleado) return p;
    // An outcome ends the step here, before the form is looked at again. After a failure,
    // r.confirmada has to be cleared for a new attempt, or the step never reaches Guardar.
    if (r.confirmada) {
        if (*r.confirmada) p.tipo = PasoEdicionTurno::Tipo::Lista;
        else p.error = textoEdicionNoConfirmada();
        return p;
    }
    p.tomado = formularioTomado(formularioEdicionInicial(dado), *r.tecleado, base);
    if (const auto error = revisarEdicionTurno(p.tomado)) {
        p.error = *error;
        return p;
    }
    p.tipo = PasoEdicionTurno::Tipo::Guardar;
    p.nuevo = std::make_shared<RegistroProduccion>(registroEditado(base, p.tomado));
    return p;
}

// For use once the save is confirmed. listado is the entry to replace in the list, while antes
// supplies the audit's identity and its before side; antes and nuevo must not be null.
PlanEdicionTurno planEdicionConfirmada(const std::shared_ptr<RegistroProduccion>& listado,
                                       const std::shared_ptr<RegistroProduccion>& antes,
                                       const std::shared_ptr<RegistroProduccion>& nuevo, const Usuario& u,
                                       const FechaHora& ahora) {
    PlanEdicionTurno r;
    auto e = std::make_shared<EdicionTurno>();
    e->docId = antes->docId;
    e->maquina = antes->maquina;
    e->orden = antes->orden;
    e->editadoPor = u.nombre;
    e->editadoEn = ahora;
    // Copies: the listed record may change later, the audit entry does not.
    e->antes = std::make_shared<RegistroProduccion>(*antes);
    e->despues = std::make_shared<RegistroProduccion>(*nuevo);
    r.edicion = e;
    // The list receives nuevo itself and the audit entry keeps its own copy. The same entry is
    // inserted and then saved.
    r.plan = {cambio::ReemplazarRegistroProduccion{listado, nuevo}, cambio::InsertarEdicionTurno{e},
              cambio::GuardarEdicionTurno{e}};
    return r;
}
