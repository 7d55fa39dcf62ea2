/*
 * Carries a shift's registration from the opening of the form to the stored record. abrirTurno
 * fixes the shift, its day and the machine's weight and cavities in an AperturaTurno, and the
 * later steps take that together with the typed texts. The live line, the checks and the record
 * all get their numbers from cifrasTurno, so what the operator sees, what is checked and what is
 * saved agree. registroDeTurno does no checking of its own, so revisarTurno has to pass first.
 */
#include "production/reglas/turno.h"

#include "core/formato.h"
#include "core/numeros.h"
#include "core/textos.h"
#include "production/reglas/figuras.h"

#include <cmath>

// Texts from the records are joined, never passed through arg(): a name may hold "%1".

std::optional<TextosDialogo> avisoVigilanteTurno(const Maquina& m, const Usuario& u) {
    if (!m.esAutomatica78() || esAdminRol(u.rol)) return std::nullopt;
    // A machine nobody watches refuses everyone but the administrators.
    const QString vigilante = m.operadorActual.trimmed().toLower();
    // The empty test matters: without it, a user whose name is blank would match a machine that
    // has no watcher.
    if (!vigilante.isEmpty() && vigilante == u.nombre.trimmed().toLower()) return std::nullopt;
    TextosDialogo t;
    t.titulo = ::tr(QStringLiteral("Automatic machine"), QStringLiteral("Máquina automática"));
    t.texto = ::tr(QStringLiteral("Only the watcher of this automatic machine (") + m.operadorActual +
                       QStringLiteral(") or an administrator can register its production."),
                   QStringLiteral("Solo el vigilante de esta máquina automática (") + m.operadorActual +
                       QStringLiteral(") o un administrador puede registrar su producción."));
    t.confirmar = QStringLiteral("OK");
    return t;
}

TurnoDelDia turnoDelDia(const QDateTime& ahora) {
    TurnoDelDia t{turnoSegunHora(ahora), ahora.date()};
    // At 02:30 on the 10th the third shift belongs to the 9th, while at 23:00 on the 10th it stays
    // on the 10th. Without the hour test, the evening part would move back a day too.
    if (t.turno == Turno::tercero && ahora.time().hour() < 6) t.fecha = t.fecha.addDays(-1);
    return t;
}

QString etiquetaTurno(const QString& turno) {
    if (turno == Turno::primero) return ::tr(QStringLiteral("1st shift"), QStringLiteral("1er turno"));
    if (turno == Turno::segundo) return ::tr(QStringLiteral("2nd shift"), QStringLiteral("2º turno"));
    return ::tr(QStringLiteral("3rd shift"), QStringLiteral("3er turno"));
}

QDateTime inicioDeTurno(const TurnoDelDia& t) {
    // Any text other than the first or second shift falls through to 22:00, just as etiquetaTurno
    // labels it as the third.
    const int hora = t.turno == Turno::primero ? 6 : t.turno == Turno::segundo ? 14 : 22;
    return QDateTime(t.fecha, QTime(hora, 0));
}

AperturaTurno abrirTurno(const Maquina& m, const Usuario& u, const QDateTime& ahora) {
    AperturaTurno a;
    a.turno = turnoDelDia(ahora);
    a.gramos = disparoEnGramos(m.usoDisparo);
    // A weight of 0 or less leaves the field unlocked and empty, so the operator has to type one
    // before revisarTurno passes.
    a.pesoBloqueado = a.gramos > 0;
    a.cavidadesMaquina = m.usoCavidades;
    a.cavidadesBloqueadas = m.usoCavidades > 0;
    FormularioTurno& f = a.inicial;
    f.operador = u.nombre;
    if (a.pesoBloqueado) f.disparo = fmtNum(a.gramos);
    // A machine without cavities starts the form at "1", but unlocked, so that figure can still be
    // typed over.
    f.cavidades = m.usoCavidades >= 1 ? QString::number(m.usoCavidades) : QStringLiteral("1");
    f.scrap = QStringLiteral("0");
    a.titulo = QStringLiteral("Shift production - ") + m.nombre;
    a.lineaOrden = QStringLiteral("Order ") + m.usoOrden;
    if (!m.usoParteNombre.isEmpty()) a.lineaOrden += QStringLiteral(" - ") + m.usoParteNombre;
    return a;
}

CifrasTurno cifrasTurno(const AperturaTurno& a, const FormularioTurno& f) {
    CifrasTurno c;
    c.shots = enteroDeFormulario(f.shots).value_or(0);
    // When locked, the number kept at opening is used and the field's text is ignored, so rounding
    // in the displayed weight never reaches the record.
    c.gramos = a.pesoBloqueado ? a.gramos : decimalDeFormulario(f.disparo).value_or(0);
    c.cavidades = a.cavidadesBloqueadas ? a.cavidadesMaquina : enteroDeFormulario(f.cavidades).value_or(0);
    c.scrap = decimalDeFormulario(f.scrap).value_or(0);
    // Both factors become double before multiplying, which avoids integer overflow on huge typed
    // values. 1000 shots x 4 cavities with 50 scrap give 3950 pieces; at 25 g a shot the material
    // is 25000 / 453.592, about 55.12 lb.
    c.piezas = double(c.shots) * double(c.cavidades) - c.scrap;
    c.consumidoLb = double(c.shots) * c.gramos / kGramosPorLibra;
    return c;
}

LineaViva lineaVivaTurno(const AperturaTurno& a, const FormularioTurno& f) {
    const CifrasTurno c = cifrasTurno(a, f);
    LineaViva l;
    l.texto = QStringLiteral("= ") + fmtNum(c.piezas) + QStringLiteral(" good pieces - ") + fmtLb(c.consumidoLb) +
              QStringLiteral(" lb of material");
    // Scrap equal to the total raises no warning and shows 0 good pieces. With 10 shots x 2
    // cavities and 25 scrap, the line shows -5 pieces together with the warning.
    if (c.scrap > double(c.shots) * double(c.cavidades))
        l.aviso = ::tr(QStringLiteral("Scrap cannot be more than shots x cavities"),
                       QStringLiteral("El scrap no puede ser más que shots x cavidades"));
    return l;
}

std::optional<QString> revisarTurno(const AperturaTurno& a, const FormularioTurno& f) {
    const CifrasTurno c = cifrasTurno(a, f);
    // Unreadable text has already become 0 in cifrasTurno, so an empty or mistyped field gets the
    // same message as a typed zero.
    if (c.shots <= 0) return QStringLiteral("Enter the shots of the shift");
    // Written as a negated comparison so that a NaN weight fails as well; "gramos <= 0" would let
    // it through.
    if (!(c.gramos > 0)) return QStringLiteral("Enter the shot weight in grams");
    if (c.cavidades <= 0) return QStringLiteral("Enter the cavities");
    if (c.scrap < 0 || c.scrap > double(c.shots) * double(c.cavidades))
        return QStringLiteral("Scrap must be between 0 and shots x cavities");
    if (c.scrap > 0 && f.razon.trimmed().isEmpty()) return QStringLiteral("Enter the reason for the scrap");
    // Figures this large leave the numbers a document can hold: the record would never be stored.
    if (!std::isfinite(c.piezas) || !std::isfinite(c.consumidoLb))
        return QStringLiteral("The figures are too large to record");
    return std::nullopt;
}

QString materialDeLaSalida(const Maquina& m, const ListaMovimientos& movs) {
    // The first match in list order wins, so getting the newest stock out depends on the list
    // running from newest to oldest.
    for (const auto& mv : movs)
        if (salidaDeLaCorrida(*mv, m)) return mv->codigo;
    return {};
}

RegistroProduccion registroDeTurno(const AperturaTurno& a, const FormularioTurno& f, const Maquina& m, const Usuario& u,
                                   const QString& docId, const FechaHora& ahora) {
    const CifrasTurno c = cifrasTurno(a, f);
    RegistroProduccion r;
    const QDateTime inicio = inicioDeTurno(a.turno);
    // fechaHora is the nominal start of the shift, not the moment of saving, which goes to
    // registradoEn. A third shift saved at 05:50 on the 10th is dated the 9th at 22:00.
    r.fechaHora = inicio;
    r.maquina = m.nombre;
    r.orden = m.usoOrden;
    r.moldeCodigo = m.usoMoldeCodigo;
    r.materialCodigo = materialDeLaSalida(m);
    r.shots = c.shots;
    r.disparoGramos = c.gramos;
    r.cavidades = c.cavidades;
    r.piezas = c.piezas;
    r.scrap = c.scrap;
    r.consumidoLb = c.consumidoLb;
    r.usuario = u.nombre;
    r.turno = a.turno.turno;
    r.registradoEn = ahora;
    const QString operador = f.operador.trimmed();
    // A blank operator falls back to the registering user, so usuario and operador differ only
    // when another name was typed.
    r.operador = operador.isEmpty() ? u.nombre : operador;
    r.razonScrap = f.razon.trimmed();
    r.horaInicio = inicio.toString(QStringLiteral("HH:mm"));
    r.horaFin = f.horaFin.trimmed();
    r.docId = docId;
    return r;
}

QString errorGuardadoTurno() {
    return ::tr(QStringLiteral("The save could NOT be confirmed in the cloud. Check the connection and tap Save shift again "
                               "\u2014 your data is still in the form."),
                QStringLiteral("NO se pudo confirmar el guardado en la nube. Revisa la conexión y toca Guardar turno otra vez "
                               "\u2014 tus datos siguen en el formulario."));
}

TextosDialogo resumenTurno(const RegistroProduccion& r) {
    TextosDialogo t;
    t.titulo = ::tr(QStringLiteral("\u2705 Data saved"), QStringLiteral("\u2705 Datos guardados"));
    t.texto = ::tr(QStringLiteral("Machine"), QStringLiteral("Máquina")) + QStringLiteral(": ") + r.maquina + QLatin1Char('\n') +
              ::tr(QStringLiteral("Shift"), QStringLiteral("Turno")) + QStringLiteral(": ") + r.turno + QLatin1Char('\n') +
              QStringLiteral("Shots: ") + QString::number(r.shots) + QLatin1Char('\n') +
              ::tr(QStringLiteral("Good pieces"), QStringLiteral("Piezas buenas")) + QStringLiteral(": ") + fmtNum(r.piezas);
    t.confirmar = ::tr(QStringLiteral("OK"), QStringLiteral("Aceptar"));
    return t;
}
