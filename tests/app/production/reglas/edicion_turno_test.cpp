// The correction of a shift record: what the form opens with, its live figures, its checks in
// order, the record a save makes, the steps of the flow, the plan of a confirmed edit and the
// one-line summary of what an edit changed. The flow with the store runs in tests/app/production/turnos.
#include "production/reglas/edicion_turno.h"

#include "core/textos.h"
#include "listas_limpias.h"
#include "plan_texto.h"

#include <gtest/gtest.h>

namespace {

using EdicionTurnoReglas = kit::ListasLimpias;

// The date-time is built in local time, as the expected values are, so the results do not depend
// on the time zone of the computer that runs the tests.
FechaHora local(int y, int mo, int d, int h, int mi) { return FechaHora(QDateTime(QDate(y, mo, d), QTime(h, mi))); }

// A record of the second shift of 7 March 2025 at 06:00, 1000 shots of 12.5 g in 4 cavities.
RegistroProduccion registro() {
    RegistroProduccion r;
    r.fechaHora = local(2025, 3, 7, 6, 0);
    r.maquina = "M-01";
    r.orden = "123";
    r.moldeCodigo = "AB0001";
    r.materialCodigo = "PC0001";
    r.usuario = "vic";
    r.registradoEn = local(2025, 3, 7, 14, 2);
    r.docId = "P1";
    r.shots = 1000;
    r.disparoGramos = 12.5;
    r.cavidades = 4;
    // The record squares: 3980 accepted + 20 scrap = 4000 = 1000 shots x 4 cavities. The tests
    // that want a mismatch lower the accepted pieces from here, so changing one of these four
    // figures alters their outcome.
    r.piezas = 3980;
    r.scrap = 20;
    // Shots x grams over 453.592 grams to the pound: 12500 / 453.592 is about 27.56 lb, the figure
    // the live line must show for the untouched form.
    r.consumidoLb = 1000 * 12.5 / 453.592;
    r.turno = "2nd";
    r.operador = "Vic";
    r.razonScrap = "short shots";
    r.horaInicio = "06:00";
    r.horaFin = "14:00";
    return r;
}

// The form holds texts, so each figure of the record must come out as a person would type it: 1000
// as "1000", 12.5 as "12.5", with no trailing zeros.
TEST_F(EdicionTurnoReglas, LoQueAbreElFormulario) {
    RegistroProduccion r = registro();
    FormularioEdicionTurno f = formularioEdicionInicial(r);
    EXPECT_EQ(f.turno, "2nd");
    EXPECT_EQ(f.fecha, "2025-03-07");
    EXPECT_EQ(f.inicio, "06:00");
    EXPECT_EQ(f.shots, "1000");
    EXPECT_EQ(f.piezas, "3980");
    EXPECT_EQ(f.disparo, "12.5");
    EXPECT_EQ(f.cavidades, "4");
    // A shift that is none of the three, no start time, no weight, no cavities.
    r.turno = "night";
    // With the typed start time gone, the form must fall back on the time of day of fechaHora,
    // here 22:05.
    r.horaInicio.clear();
    r.fechaHora = local(2025, 3, 7, 22, 5);
    // Zero weight and zero cavities stand for "not given": they open as empty fields, not as "0".
    // An empty field reads back as 0 on saving, so opening and saving leaves them alone.
    r.disparoGramos = 0;
    r.cavidades = 0;
    f = formularioEdicionInicial(r);
    EXPECT_EQ(f.turno, "1st");
    EXPECT_EQ(f.inicio, "22:05");
    EXPECT_TRUE(f.disparo.isEmpty() && f.cavidades.isEmpty());

    // Only the role decides here: both admin roles may move the shift and its date, an Editor may
    // not. The flow relies on the same split when it builds the record to save.
    EXPECT_TRUE(edicionCambiaTurnoYFecha(Usuario("jefe", "", "Admin")));
    EXPECT_TRUE(edicionCambiaTurnoYFecha(Usuario("jefa", "", "Super Admin")));
    EXPECT_FALSE(edicionCambiaTurnoYFecha(Usuario("ana", "", "Editor")));
}

TEST_F(EdicionTurnoReglas, LaLineaEnVivoYElAviso) {
    FormularioEdicionTurno f = formularioEdicionInicial(registro());
    // The pounds are worked out from the texts on the form, not read from the record: 1000 x 12.5
    // / 453.592 = 27.557, shown with two decimals.
    EXPECT_EQ(lineaEdicionEnVivo(f), "= 3980 good pieces - 27.56 lb of material");
    EXPECT_TRUE(avisoEdicionNoCuadra(f).isEmpty());  // 3980 + 20 = 1000 x 4
    f.piezas = "3900";
    // 3900 + 20 = 3920 against 1000 x 4 = 4000. This is a notice and not a refusal: the checks
    // below let zero accepted pieces through with the same shots and cavities.
    EXPECT_EQ(avisoEdicionNoCuadra(f), "⚠ Accepted + scrap (3920) do not match shots x cavities (4000). It will be "
                                       "saved as written, with the review alert.");
    // What does not read counts 0; no cavities, no warning.
    f.shots = "lots";
    // Qt's number parsing accepts "inf" as a double, so a successful parse is not enough. The
    // value must also be finite, or infinity would reach the live line.
    f.piezas = "inf";
    EXPECT_EQ(lineaEdicionEnVivo(f), "= 0 good pieces - 0.00 lb of material");
    // Without cavities there is no product to compare with, so the notice stays away even though
    // the other figures do not read.
    f.cavidades = "";
    EXPECT_TRUE(avisoEdicionNoCuadra(f).isEmpty());
}

// The checks stop at the first failure and return its message, or nothing when the form can be
// saved. The last two rows break several fields at once to fix the order: shots come before the
// date, and the date before the start time.
TEST_F(EdicionTurnoReglas, LasComprobacionesEnSuOrden) {
    const QString shots = "Enter the shots of the shift", piezas = "Enter the accepted pieces",
                  scrap = "Enter the scrap pieces", razon = "Enter the reason for the scrap",
                  negativo = "Shot weight and cavities cannot be negative", fecha = "Enter the shift date (YYYY-MM-DD)",
                  inicio = "Enter the start time (HH:MM)";
    const struct {
        const char* que;
        std::function<void(FormularioEdicionTurno&)> tecleo;
        // No value means that the form passes. Among the passing rows, 2025-02-30 is carried into
        // March, while 9999-12-32 would fall in the year 10000 and is refused. In the weight row,
        // 1000000 x 1e308 exceeds what a double can hold, so the pounds become infinite and the
        // message asks for the weight.
        std::optional<QString> error;
    } casos[] = {
        {"as it opened", [](auto&) {}, std::nullopt},
        {"no shots", [](auto& f) { f.shots = ""; }, shots},
        {"zero shots", [](auto& f) { f.shots = "0"; }, shots},
        {"shots not whole", [](auto& f) { f.shots = "10.5"; }, shots},
        {"no pieces", [](auto& f) { f.piezas = " "; }, piezas},
        {"negative pieces", [](auto& f) { f.piezas = "-1"; }, piezas},
        {"pieces not a number", [](auto& f) { f.piezas = "nan"; }, piezas},
        {"zero pieces", [](auto& f) { f.piezas = "0"; }, std::nullopt},
        {"no scrap", [](auto& f) { f.scrap = ""; }, scrap},
        {"scrap without reason", [](auto& f) { f.razon = "  "; }, razon},
        {"no scrap, no reason", [](auto& f) { f.scrap = "0"; f.razon = ""; }, std::nullopt},
        {"negative weight", [](auto& f) { f.disparo = "-2"; }, negativo},
        {"negative cavities", [](auto& f) { f.cavidades = "-1"; }, negativo},
        {"no weight, no cavities", [](auto& f) { f.disparo = ""; f.cavidades = ""; }, std::nullopt},
        {"a weight whose pounds are no figure", [](auto& f) { f.shots = "1000000"; f.disparo = "1e308"; },
         "Enter the shot weight in grams"},
        {"date of two parts", [](auto& f) { f.fecha = "2025-03"; }, fecha},
        {"date with slashes", [](auto& f) { f.fecha = "2025/03/07"; }, fecha},
        {"date carried", [](auto& f) { f.fecha = "2025-02-30"; }, std::nullopt},
        {"date carried past the last year", [](auto& f) { f.fecha = "9999-12-32"; }, fecha},
        {"start 24:00", [](auto& f) { f.inicio = "24:00"; }, inicio},
        {"start 7", [](auto& f) { f.inicio = "7"; }, inicio},
        {"start 7:60", [](auto& f) { f.inicio = "7:60"; }, inicio},
        {"start 7:5", [](auto& f) { f.inicio = "7:5"; }, std::nullopt},
        {"stop is free text", [](auto& f) { f.fin = "late"; }, std::nullopt},
        {"the first failing check", [](auto& f) { f.inicio = "x"; f.fecha = "x"; f.shots = "0"; }, shots},
        {"date before start", [](auto& f) { f.inicio = "x"; f.fecha = "x"; }, fecha},
    };
    for (const auto& c : casos) {
        // Each row starts from a newly opened form, so what one row types cannot make another pass
        // or fail.
        FormularioEdicionTurno f = formularioEdicionInicial(registro());
        c.tecleo(f);
        EXPECT_EQ(revisarEdicionTurno(f), c.error) << c.que;
    }
}

// Months and days out of range are carried over instead of refused. Month 13 of 2025 is January
// 2026, month 0 is the December before, and day 0 of March is the last day of February. Day 400
// counted from 1 January 2025 passes the 365 days of that year and lands on day 35 of 2026, 4
// February.
TEST_F(EdicionTurnoReglas, ElDiaConElArrastreDelCalendario) {
    const struct {
        const char* texto;
        // The range is judged on the carried result and not on the typed year: "0000-13-01" lands
        // on 1 January of year 1 and is accepted, while "0000-12-31" stays in year 0 and is
        // refused. Anything but three numeric parts is refused too, so a doubled dash fails.
        QDate dia;  // invalid: refused
    } casos[] = {
        {"2025-03-07", QDate(2025, 3, 7)},    {" 2025-3-7 ", QDate(2025, 3, 7)},   {"2025-13-01", QDate(2026, 1, 1)},
        {"2025-02-30", QDate(2025, 3, 2)},    {"2024-02-30", QDate(2024, 3, 1)},   {"2025-00-10", QDate(2024, 12, 10)},
        {"2025-03-00", QDate(2025, 2, 28)},   {"2025-01-400", QDate(2026, 2, 4)},  {"0000-13-01", QDate(1, 1, 1)},
        {"9999-12-31", QDate(9999, 12, 31)},  {"9999-12-32", QDate()},             {"0000-12-31", QDate()},
        {"99999999999-1-1", QDate()},         {"2025-03", QDate()},                {"2025-03-07-1", QDate()},
        {"a-b-c", QDate()},                   {"2025--03-07", QDate()},
    };
    // A refusal has no value and is turned into an invalid date. Two invalid dates compare equal,
    // so a single column of the table serves both outcomes.
    for (const auto& c : casos) EXPECT_EQ(diaDeEdicion(c.texto).value_or(QDate()), c.dia) << c.texto;
}

TEST_F(EdicionTurnoReglas, ElRegistroQueHaceUnGuardado) {
    // The original is kept constant and used again below to show which fields a save must carry
    // over unchanged.
    const RegistroProduccion antes = registro();
    FormularioEdicionTurno f = formularioEdicionInicial(antes);
    f.inicio = " 7:5 ";
    f.fecha = "2025-03-32";
    f.operador = "  Luis ";
    f.piezas = "3900";
    // An emptied weight and unreadable cavities are both stored as 0. The weight also drives the
    // pounds, so they must fall to 0 with it.
    f.disparo = "";
    f.cavidades = "x";
    f.fin = " 15:00 ";
    const RegistroProduccion r = registroEditado(antes, f);
    // Date and start time are joined after each has been read: 32 March carries to 1 April, and
    // "7:5" is 07:05.
    EXPECT_EQ(r.fechaHora, local(2025, 4, 1, 7, 5));
    EXPECT_EQ(r.horaInicio, "7:5");  // as typed
    EXPECT_EQ(r.horaFin, "15:00");
    EXPECT_EQ(r.operador, "Luis");
    EXPECT_EQ(r.piezas, 3900);  // as typed, not worked out
    EXPECT_EQ(r.disparoGramos, 0);
    EXPECT_EQ(r.cavidades, 0);
    // The pounds are worked out again from the new shots and weight, 1000 x 0 / 453.592, and not
    // carried over. Keeping the old 27.56 lb would leave the record at odds with its own weight.
    EXPECT_EQ(r.consumidoLb, 0);
    EXPECT_EQ(r.turno, "2nd");
    // These fields say what the record is and who made it, and the form does not offer them. The
    // loop takes pointers to members of one type, so a field of another type, such as
    // registradoEn, needs its own line.
    for (auto campo : {&RegistroProduccion::maquina, &RegistroProduccion::orden, &RegistroProduccion::moldeCodigo,
                       &RegistroProduccion::materialCodigo, &RegistroProduccion::usuario, &RegistroProduccion::docId})
        EXPECT_EQ(r.*campo, antes.*campo);
    EXPECT_EQ(r.registradoEn, antes.registradoEn);

    // A field left alone takes what the record shows now; what was typed wins.
    RegistroProduccion ahora = antes;
    // This stands for the record having changed while the form was open: the operator and the
    // scrap are no longer those it opened with.
    ahora.operador = "Mara";
    ahora.scrap = 25;
    FormularioEdicionTurno tecleado = formularioEdicionInicial(antes);
    tecleado.scrap = "30";
    // A field counts as typed when its text differs from the opening form. The operator is the
    // same in both, so "Mara" comes in from the current record. The scrap went from "20" to "30",
    // so 30 stands and the newer 25 is left out.
    const FormularioEdicionTurno t = formularioTomado(formularioEdicionInicial(antes), tecleado, ahora);
    EXPECT_EQ(t.operador, "Mara");
    EXPECT_EQ(t.scrap, "30");
}

TEST_F(EdicionTurnoReglas, ElResumenDeLoQueCambio) {
    const struct {
        const char* que;
        // Each change is made to the later record alone, and the summary must name just the fields
        // that differ. The start time as typed has no part of its own: "6:0" with the same
        // fechaHora is no change.
        std::function<void(RegistroProduccion&)> cambio;
        QString resumen;
    } casos[] = {
        {"nothing", [](auto&) {}, "no field changes"},
        {"start time", [](auto& r) { r.fechaHora = local(2025, 3, 7, 7, 30); r.horaInicio = "07:30"; },
         "date/time 2025-03-07 06:00 -> 2025-03-07 07:30"},
        {"start time as typed alone", [](auto& r) { r.horaInicio = "6:0"; }, "no field changes"},
        {"shift", [](auto& r) { r.turno = "3rd"; }, "shift 2nd -> 3rd"},
        {"operator", [](auto& r) { r.operador = ""; }, "operator Vic -> "},
        {"shots", [](auto& r) { r.shots = 990; }, "shots 1000 -> 990"},
        {"accepted", [](auto& r) { r.piezas = 3900; }, "accepted 3980 -> 3900"},
        {"scrap", [](auto& r) { r.scrap = 20.5; }, "scrap 20 -> 20.5"},
        {"reason", [](auto& r) { r.razonScrap = "b"; }, "reason \"short shots\" -> \"b\""},
        {"shot weight", [](auto& r) { r.disparoGramos = 0; }, "shot weight 12.5 g -> 0 g"},
        {"cavities", [](auto& r) { r.cavidades = 2; }, "cavities 4 -> 2"},
        {"stop", [](auto& r) { r.horaFin = "14:30"; }, "stop 14:00 -> 14:30"},
        {"pounds and user have no part", [](auto& r) { r.consumidoLb = 1; r.usuario = "x"; }, "no field changes"},
        {"all in order", [](auto& r) {
             // The fields are set out of order on purpose: the summary must follow its own fixed
             // order, from date/time to stop, whatever was changed first.
             r.horaFin = "15:00";
             r.cavidades = 2;
             r.turno = "1st";
             r.fechaHora = local(2025, 3, 8, 6, 0);
             r.shots = 5;
         },
         "date/time 2025-03-07 06:00 -> 2025-03-08 06:00 · shift 2nd -> 1st · shots 1000 -> 5 · cavities 4 -> 2 · "
         "stop 14:00 -> 15:00"},
    };
    for (const auto& c : casos) {
        EdicionTurno e;
        // Two separate records are needed. With one shared object the change would show on both
        // sides and every summary would come out empty.
        e.antes = std::make_shared<RegistroProduccion>(registro());
        e.despues = std::make_shared<RegistroProduccion>(registro());
        c.cambio(*e.despues);
        EXPECT_EQ(resumenCambiosEdicion(e), c.resumen) << c.que;
    }
    // Figures that are no numbers on both sides are the same figure.
    EdicionTurno e;
    // NaN is unequal to itself, so a plain comparison would report a change here. Both records can
    // be written to at once because a new EdicionTurno already holds them.
    e.antes->piezas = e.despues->piezas = std::nan("");
    EXPECT_EQ(resumenCambiosEdicion(e), "no field changes");
}

// The step is worked out anew from the user, the records and the answers so far. The test
// therefore drives the flow by filling in answers and calling again, with no other state kept
// between calls.
TEST_F(EdicionTurnoReglas, LosPasosDelFlujo) {
    const Usuario editor("ana", "", "Editor"), operador("vic", "", "Operator");
    const RegistroProduccion r = registro();
    RespuestasEdicionTurno a;
    // The role is looked at before anything is asked: an Operator is stopped even though the
    // record could be edited.
    EXPECT_EQ(pasoEdicionTurno(operador, r, r, a).tipo, PasoEdicionTurno::Tipo::Detenida);

    // Not yet in the cloud: the notice, then a stop.
    RegistroProduccion sinDoc = r;
    sinDoc.docId.clear();
    PasoEdicionTurno p = pasoEdicionTurno(editor, sinDoc, sinDoc, a);
    EXPECT_EQ(p.tipo, PasoEdicionTurno::Tipo::Pregunta);
    EXPECT_EQ(p.pregunta, PreguntaEdicionTurno::Aviso);
    EXPECT_EQ(p.textos.titulo + " | " + p.textos.texto + " | " + p.textos.confirmar,
              "Edit shift | This shift has not reached the cloud yet, so it cannot be edited. Wait for the connection "
              "and try again. | Close");
    // The notice is shown once. After it has been seen the same call must stop, or the flow would
    // keep showing it without end.
    a.avisoVisto = true;
    EXPECT_EQ(pasoEdicionTurno(editor, sinDoc, sinDoc, a).tipo, PasoEdicionTurno::Tipo::Detenida);

    // The form; a failing check; the save; an unconfirmed update; a confirmed one.
    a = {};
    p = pasoEdicionTurno(editor, r, r, a);
    EXPECT_EQ(p.pregunta, PreguntaEdicionTurno::Formulario);
    EXPECT_EQ(p.textos.titulo + " | " + p.textos.texto + " | " + p.textos.cancelar + " | " + p.textos.confirmar,
              "Edit shift - M-01 | Order 123 | Cancel | Save shift");
    EXPECT_TRUE(p.error.isEmpty());
    a.tecleado = formularioEdicionInicial(r);
    // A failing check does not end the flow: the form is asked again, now with the error, so that
    // the user can correct it.
    a.tecleado->shots = "0";
    p = pasoEdicionTurno(editor, r, r, a);
    EXPECT_EQ(p.tipo, PasoEdicionTurno::Tipo::Pregunta);
    EXPECT_EQ(p.error, "Enter the shots of the shift");
    a.tecleado->shots = "990";
    p = pasoEdicionTurno(editor, r, r, a);
    // The test must stop here if the step is not a save, because the next lines read the new
    // record through its pointer.
    ASSERT_EQ(p.tipo, PasoEdicionTurno::Tipo::Guardar);
    EXPECT_EQ(p.nuevo->shots, 990);
    // The record is held apart because p is overwritten by the next steps, and the texts shown
    // after saving are checked against it further down.
    const auto guardado = p.nuevo;
    // This answer has three states: not given asks for the save, false goes back to the form with
    // an error, and true leads on to the plan.
    a.confirmada = false;
    p = pasoEdicionTurno(editor, r, r, a);
    EXPECT_EQ(p.tipo, PasoEdicionTurno::Tipo::Pregunta);
    EXPECT_EQ(p.error, "The save could NOT be confirmed in the cloud. Check the connection and tap Save shift again "
                       "— your data is still in the form.");
    a.confirmada = true;
    EXPECT_EQ(pasoEdicionTurno(editor, r, r, a).tipo, PasoEdicionTurno::Tipo::Lista);
    // Cancelling wins over the other answers, even with a confirmed save still set.
    a.cancelada = true;
    EXPECT_EQ(pasoEdicionTurno(editor, r, r, a).tipo, PasoEdicionTurno::Tipo::Detenida);

    // An Editor's form cannot move the shift: a shift of none of the three is stored as "1st".
    RegistroProduccion raro = r;
    raro.turno = "night";
    RespuestasEdicionTurno b;
    b.tecleado = formularioEdicionInicial(raro);
    EXPECT_EQ(pasoEdicionTurno(editor, raro, raro, b).nuevo->turno, "1st");

    const TextosDialogo g = textosEdicionGuardada(*guardado);
    // The accepted pieces remain 3980 although 990 x 4 is only 3960: the figure is the one typed,
    // and fewer shots do not change it.
    EXPECT_EQ(g.titulo + " | " + g.texto + " | " + g.confirmar,
              "✅ Data saved | Machine: M-01\nShift: 2nd\nShots: 990\nGood pieces: 3980 | OK");
    // Only the labels follow the language. The shift is a stored value, so it stays "2nd".
    idiomaActual = "es";
    EXPECT_EQ(textosEdicionGuardada(*guardado).texto, "Máquina: M-01\nTurno: 2nd\nShots: 990\nPiezas buenas: 3980");
}

TEST_F(EdicionTurnoReglas, ElPlanDeUnaEdicionConfirmada) {
    // The listed record, the earlier one and the new one are three objects with equal fields, so a
    // plan that mixed them up or shared them would show in the checks below.
    auto listado = std::make_shared<RegistroProduccion>(registro());
    auto antes = std::make_shared<RegistroProduccion>(*listado);
    auto nuevo = std::make_shared<RegistroProduccion>(*listado);
    nuevo->shots = 990;
    const FechaHora ahora = local(2025, 3, 8, 9, 0);
    const PlanEdicionTurno p = planEdicionConfirmada(listado, antes, nuevo, Usuario("ana", "", "Editor"), ahora);
    // The order matters: the listed record is replaced, the entry is added, and then it is saved
    // under the name of the user who edited.
    EXPECT_EQ(kit::lineas(p.plan),
              QStringList({"registro P1 reemplazado", "+edicion P1", "guardar edicion P1 por ana"}));
    EXPECT_EQ(p.edicion->maquina, "M-01");
    EXPECT_EQ(p.edicion->orden, "123");
    EXPECT_EQ(p.edicion->editadoEn, ahora);
    EXPECT_EQ(p.edicion->antes->shots, 1000);
    EXPECT_EQ(p.edicion->despues->shots, 990);
    // The entry holds copies: a later change of the listed record leaves it as it was.
    nuevo->shots = 1;
    EXPECT_EQ(p.edicion->despues->shots, 990);
}

}  // namespace
