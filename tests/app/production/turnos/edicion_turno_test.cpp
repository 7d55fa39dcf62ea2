// The correction of a shift record end to end on the in-memory database, signed in: answered by a
// script (the questions with their texts, the plans applied, the documents the server then holds)
// and driven through its dialog as a person would (what an Editor may change, a dialog that
// cannot be dismissed while it saves).
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QWindow>
#include <lumeron/lumeron.h>

#include "pantallas.h"
#include "plan_texto.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/produccion.h"
#include "production/turnos/edicion_turno.h"
#include "registros.h"
#include "ui/espera.h"

#include <gtest/gtest.h>

namespace {

using kit::esperarQue;

FechaHora local(int y, int mo, int d, int h, int mi) { return FechaHora(QDateTime(QDate(y, mo, d), QTime(h, mi))); }

// What a script types into the form at each "Save shift" (none: cancelled); notes what the flow
// shows in it.
struct FormularioGuion : FormularioEdicion {
    // One entry is used up per press of save, so the length of the list decides how the dialog
    // ends: two entries give two attempts, and a third call to guardar() finds it empty and
    // cancels.
    QList<std::function<void(FormularioEdicionTurno&)>> tecleos;
    // The text stays between saves, as in a real dialog. An entry that sets only inicio leaves the
    // other fields as the flow filled them or as an earlier entry left them.
    FormularioEdicionTurno texto;
    // Borrowed from the Guion that made the form, so that script must outlive it. Form and script
    // write to one list, which is what lets a test check the order of both.
    QStringList* notas;
    bool abierto_ = true;

    QCoro::Task<std::optional<FormularioEdicionTurno>> guardar() override {
        if (tecleos.isEmpty()) co_return std::nullopt;
        // Typing happens before the copy is handed over, so the flow checks the text as changed by
        // this attempt.
        tecleos.takeFirst()(texto);
        *notas << "save";
        co_return std::optional(texto);  // a copy: QCoro moves from an lvalue of another type
    }
    void mostrarError(const QString& t) override { *notas << "error: " + t; }
    void guardando(bool si) override { *notas << (si ? "saving" : "editing"); }
    bool abierto() const override { return abierto_; }
    // A second call adds no second "closed" note, because abierto_ is already false by then.
    void cerrar() override {
        if (abierto_) *notas << "closed";
        abierto_ = false;
    }
};

// Stands in for the person and the dialogs. The questions are answered from the script and noted,
// while actualizar() and aplicar() go on to the base class, so the stored documents and the lists
// in memory really change and can be checked.
struct Guion : PreguntasEdicionTurno {
    QList<std::function<void(FormularioEdicionTurno&)>> tecleos;
    int fallos = 0;  // updates answered as unconfirmed before the real ones
    QStringList notas, guardados;

    QCoro::Task<> aviso(TextosDialogo t) override {
        notas << t.titulo + " | " + t.texto;
        co_return;
    }
    // The script's entries are copied into the form, so the form uses up its own list. The suffix
    // " | shift and date" appears in the note only when the flow allows those two fields to be
    // changed.
    std::shared_ptr<FormularioEdicion> formulario(PasoEdicionTurno p, FormularioEdicionTurno inicial, bool turnoYFecha) override {
        notas << "form: " + p.textos.titulo + " | " + p.textos.texto + (turnoYFecha ? " | shift and date" : "");
        auto f = std::make_shared<FormularioGuion>();
        f->tecleos = tecleos;
        f->texto = inicial;
        f->notas = &notas;
        return f;
    }
    QCoro::Task<bool> actualizar(std::shared_ptr<RegistroProduccion> r) override {
        // A scripted failure answers false without calling the base, so that attempt writes
        // nothing. With fallos = 1 the first update fails and the second one goes through.
        if (fallos > 0) {
            --fallos;
            co_return false;
        }
        co_return co_await PreguntasEdicionTurno::actualizar(std::move(r));
    }
    QCoro::Task<> guardada(TextosDialogo t) override {
        // Line breaks become "; " so that the whole message fits in one expected string.
        notas << t.titulo + " | " + QString(t.texto).replace('\n', "; ");
        co_return;
    }
    void aplicar(const Plan& plan) override {
        // The plan is written down as text before it is applied, so guardados also tells how many
        // plans the flow applied.
        guardados << kit::lineas(plan);
        PreguntasEdicionTurno::aplicar(plan);
    }
};

class EdicionTurnoFlujo : public kit::Pantallas {
protected:
    // Owner given to the flow through a QPointer. It lives as long as the fixture, so it is still
    // there throughout a scripted run.
    QObject duenio;

    // Dialogs left open by a failed assertion are closed here, before the base fixture takes down
    // what they stand on.
    void TearDown() override {
        DialogoBase::cerrarTodos();
        kit::girar();
        kit::Pantallas::TearDown();
    }

    // Two records of M-01 another computer stored: P1 of the second shift of 7 March 2025 at
    // 06:00, and P2 a day later; signed in as an Editor (or the role).
    void SetUp() override {
        kit::Pantallas::SetUp();
        RegistroProduccion r;
        r.fechaHora = local(2025, 3, 7, 6, 0);
        r.maquina = "M-01";
        r.orden = "123";
        // The figures agree: 1000 shots x 4 cavities = 4000 = 3980 accepted + 20 scrap. The
        // mismatch warning therefore appears only once a test changes one of them.
        r.shots = 1000;
        r.disparoGramos = 12.5;
        r.cavidades = 4;
        r.piezas = 3980;
        r.scrap = 20;
        r.razonScrap = "short";
        r.turno = "2nd";
        r.operador = "Vic";
        r.horaInicio = "06:00";
        r.horaFin = "14:00";
        r.usuario = "vic";
        poner("produccion", "P1", Nube::_prodMap(r));
        // P2 reuses the same record with another date, so its shift, times and counts are those of
        // P1.
        r.fechaHora = local(2025, 3, 8, 6, 0);
        poner("produccion", "P2", Nube::_prodMap(r));
    }
    // Returns the object held in the global list, not a copy, and null when the id is not there.
    // Look it up again after an edit, because the edit puts a new record in its place.
    std::shared_ptr<RegistroProduccion> listado(const QString& id) {
        for (const auto& r : produccion)
            if (r->docId == id) return r;
        return nullptr;
    }
    std::shared_ptr<Usuario> yo() {
        for (const auto& u : listaUsuarios)
            if (u->nombre == "ana") return u;
        return nullptr;
    }
    // Runs the flow to its end and returns its answer: true when an edit was saved, false when it
    // ended without one.
    bool correr(const std::shared_ptr<RegistroProduccion>& r, const std::shared_ptr<Guion>& g) {
        auto t = editarTurnoConPreguntas(QPointer<QObject>(&duenio), yo(), r, g);
        const bool ok = kit::resultado(t);
        kit::girar();
        return ok;
    }
};

TEST_F(EdicionTurnoFlujo, AnEditorMovesTheStartAfterAnUnconfirmedSave) {
    entrarComo("Editor");
    auto g = std::make_shared<Guion>();
    g->fallos = 1;
    // The first entry is refused by the time check, the second passes it but meets the failed
    // update, and the third types nothing. The third save can succeed only if 07:30 is still in
    // the form.
    g->tecleos = {[](auto& f) { f.inicio = "7"; }, [](auto& f) { f.inicio = "07:30"; }, [](auto&) {}};
    ASSERT_TRUE(correr(listado("P1"), g)) << g->notas.join("\n").toStdString();
    // The first "save" has no "saving" after it: the refused time stops the attempt before any
    // update starts. The two later attempts each show the pair "saving", "editing".
    EXPECT_EQ(g->notas,
              QStringList({"form: Edit shift - M-01 | Order 123", "save", "error: Enter the start time (HH:MM)", "save",
                           "saving", "editing",
                           "error: The save could NOT be confirmed in the cloud. Check the connection and tap Save shift "
                           "again — your data is still in the form.",
                           "save", "saving", "editing", "closed",
                           "✅ Data saved | Machine: M-01; Shift: 2nd; Shots: 1000; Good pieces: 3980"}));
    // One plan for three presses of save: neither the refused nor the unconfirmed attempt applied
    // anything.
    EXPECT_EQ(g->guardados, QStringList({"registro P1 reemplazado", "+edicion P1", "guardar edicion P1 por ana"}));

    const auto p1 = leer("produccion", "P1").value_or(docstore::Map{});
    EXPECT_EQ(Nube::_texto(p1.value("horaInicio")), "07:30");
    // Moving the start also moves the record's own date and time, from 06:00 to 07:30 on the same
    // day.
    EXPECT_EQ(fechaHoraDeDocumento(Nube::_texto(p1.value("fechaHora"))), local(2025, 3, 7, 7, 30));
    // The shift stays as recorded, though turnoSegunHora() would call 07:30 the first shift.
    EXPECT_EQ(Nube::_texto(p1.value("turno")), "2nd");
    // The list: the new record in the old one's place, still sorted newest first.
    ASSERT_EQ(produccion.size(), 2);
    // P1 is second because P2, a day later, comes first.
    EXPECT_EQ(produccion[1]->docId, "P1");
    EXPECT_EQ(produccion[1]->horaInicio, "07:30");
    // The edit logged first, and its document.
    ASSERT_FALSE(edicionesTurnos.isEmpty());
    EXPECT_EQ(resumenCambiosEdicion(*edicionesTurnos.first()), "date/time 2025-03-07 06:00 -> 2025-03-07 07:30");
    const auto ediciones = leer("edicionesProduccion");
    ASSERT_EQ(ediciones.size(), 1);
    EXPECT_EQ(Nube::_texto(ediciones[0].data().value("editadoPor")), "ana");
    EXPECT_EQ(Nube::_texto(ediciones[0].data().value("docId")), "P1");
}

TEST_F(EdicionTurnoFlujo, WhatEndsWithoutAnEdit) {
    entrarComo("Editor");
    // Cleared on a copy, since listado() returns the list's own object and the second case still
    // needs its id.
    auto sinDoc = std::make_shared<RegistroProduccion>(*listado("P1"));
    sinDoc->docId.clear();
    const struct {
        const char* que;
        std::shared_ptr<RegistroProduccion> registro;
        QList<std::function<void(FormularioEdicionTurno&)>> tecleos;
        QStringList notas;
    } casos[] = {
        {"not in the cloud yet", sinDoc, {},
         {"Edit shift | This shift has not reached the cloud yet, so it cannot be edited. Wait for the connection and "
          "try again."}},
        {"cancelled after a refused check", listado("P1"), {[](auto& f) { f.piezas = ""; }},
         {"form: Edit shift - M-01 | Order 123", "save", "error: Enter the accepted pieces"}},
    };
    for (const auto& c : casos) {
        auto g = std::make_shared<Guion>();
        g->tecleos = c.tecleos;
        EXPECT_FALSE(correr(c.registro, g)) << c.que;
        // The lists must match in full, so this also shows that a cancelled form gets no "closed"
        // note from the flow.
        EXPECT_EQ(g->notas, c.notas) << c.que;
        EXPECT_TRUE(g->guardados.isEmpty()) << c.que;
    }
    EXPECT_TRUE(leer("edicionesProduccion").isEmpty());
    EXPECT_TRUE(edicionesTurnos.isEmpty());
}

TEST_F(EdicionTurnoFlujo, AnAdministratorChangesTheShiftAndAnUnchangedSaveIsLoggedToo) {
    entrarComo("Admin");
    auto g = std::make_shared<Guion>();
    g->tecleos = {[](auto& f) { f.turno = "3rd"; }};
    ASSERT_TRUE(correr(listado("P1"), g));
    EXPECT_EQ(g->notas.first(), "form: Edit shift - M-01 | Order 123 | shift and date");
    EXPECT_EQ(resumenCambiosEdicion(*edicionesTurnos.first()), "shift 2nd -> 3rd");
    // A minute separates the two edits, and first() below must then give the later one.
    kit::avanzar(60'000);
    auto h = std::make_shared<Guion>();
    h->tecleos = {[](auto&) {}};
    ASSERT_TRUE(correr(listado("P1"), h));
    // Saving without a change still returns true and adds a second entry to the log, so the count
    // below is 2 and not 1.
    EXPECT_EQ(resumenCambiosEdicion(*edicionesTurnos.first()), "no field changes");
    EXPECT_EQ(leer("edicionesProduccion").size(), 2);
}

// The app's dialogs, with an update that waits until the test lets it answer.
struct DialogosConEspera : PreguntasEdicionTurno {
    std::shared_ptr<PreguntasEdicionTurno> app;
    // Null until the flow asks for the update, so the test can wait on it to know that saving has
    // begun.
    std::unique_ptr<ui::Promesa<bool>> respuesta;
    // Kept so the test can look at the record while the save is still waiting.
    std::shared_ptr<RegistroProduccion> enviado;

    QCoro::Task<> aviso(TextosDialogo t) override { return app->aviso(std::move(t)); }
    std::shared_ptr<FormularioEdicion> formulario(PasoEdicionTurno p, FormularioEdicionTurno f, bool tf) override {
        return app->formulario(std::move(p), std::move(f), tf);
    }
    QCoro::Task<> guardada(TextosDialogo t) override { return app->guardada(std::move(t)); }
    QCoro::Task<bool> actualizar(std::shared_ptr<RegistroProduccion> r) override {
        enviado = r;
        respuesta = std::make_unique<ui::Promesa<bool>>();
        // A promise that ends without a value counts as not confirmed. Only true lets the base
        // class write the record.
        const bool vale = (co_await respuesta->futuro()).value_or(false);
        co_return vale && co_await PreguntasEdicionTurno::actualizar(r);
    }
};

TEST_F(EdicionTurnoFlujo, TheDialogOfAnEditorCannotBeDismissedWhileSaving) {
    entrarComo("Editor");
    auto p = std::make_shared<DialogosConEspera>();
    p->app = preguntasEdicionConDialogos(arriba());
    // The task stays suspended while the test works the dialog, and its result is read at the end
    // through kit::resultado(t).
    auto t = editarTurnoConPreguntas(QPointer<QObject>(arriba()), yo(), listado("P1"), p);
    ASSERT_TRUE(esperarQue([] { return dialogo("dialogoEdicionTurno") && dialogo("dialogoEdicionTurno")->isVisible(); }));
    // The shift and the date are the administrators'.
    EXPECT_FALSE(buscar<QComboBox>("campoTurnoEdicion")->isEnabled());
    EXPECT_FALSE(buscar<QLineEdit>("campoFechaEdicion")->isEnabled());
    EXPECT_NE(buscar<QLabel>("notaTurnoYFecha"), nullptr);
    // 1000 shots x 12.5 g = 12,500 g, which is 27.56 lb.
    EXPECT_EQ(buscar<QLabel>("lineaEnVivoEdicion")->text(), "= 3980 good pieces - 27.56 lb of material");
    escribir("campoPiezasEdicion", "3900");
    // 3900 accepted + 20 scrap = 3920, against 1000 x 4 = 4000. The notice only warns: the save
    // below goes ahead with these figures.
    EXPECT_TRUE(buscar<QLabel>("avisoNoCuadraEdicion")->text().contains("(3920) do not match shots x cavities (4000)"));
    escribir("campoInicioEdicion", "07:30");
    pulsar("botonGuardarTurno");
    ASSERT_TRUE(esperarQue([&] { return p->respuesta != nullptr; }));
    auto* guardar = buscar<QPushButton>("botonGuardarTurno");
    EXPECT_EQ(guardar->text(), "Saving...");
    EXPECT_FALSE(guardar->isEnabled() || buscar<QPushButton>("botonCancelar")->isEnabled());
    // Neither Escape, nor the window's close, nor a tap outside ends it.
    QTest::keyClick(dialogo("dialogoEdicionTurno"), Qt::Key_Escape);
    dialogo("dialogoEdicionTurno")->close();
    lumeron::tapOutsideModalDialog(arriba()->window()->windowHandle());
    // Time passes before looking, so that a dismissal taking effect late would be noticed too.
    kit::avanzar(500);
    ASSERT_NE(dialogo("dialogoEdicionTurno"), nullptr);
    EXPECT_TRUE(dialogo("dialogoEdicionTurno")->isVisible());
    EXPECT_EQ(p->enviado->piezas, 3900);  // as typed, not squared

    // From here the base class does the real update, and the flow can close the form and show the
    // saved message.
    p->respuesta->cumplir(true);
    ASSERT_TRUE(esperarQue([] { return dialogo("dialogoTurnoGuardado") != nullptr; }));
    EXPECT_EQ(dialogo("dialogoEdicionTurno"), nullptr);
    pulsar("botonAceptar");
    EXPECT_TRUE(kit::resultado(t));
    EXPECT_EQ(resumenCambiosEdicion(*edicionesTurnos.first()),
              "date/time 2025-03-07 06:00 -> 2025-03-07 07:30 · accepted 3980 -> 3900");
    EXPECT_TRUE(esperarDoc("edicionesProduccion", [](const auto&) { return true; }).has_value());
}

// Opened from the pencil beside a record on the machine detail, as a person would; the detail
// then shows the edit in its history with what changed.
TEST_F(EdicionTurnoFlujo, FromTheMachineDetailTheEditLeavesItsLineInTheHistory) {
    poner("maquinas", "M-01", kit::doc(*kit::maquina("M-01", "123", "AB0001")));
    entrarComo("Editor");
    // Both lists must have arrived before the screen is built, because maquinaPorNombre() looks in
    // the list for the machine.
    ASSERT_TRUE(esperarQue([] { return listaMaquinas.size() == 1 && produccion.size() == 2; }));
    auto* detalle = new PantallaDetalleMaquina(maquinaPorNombre("M-01"), yo());
    mostrar(detalle);
    const auto lapices = detalle->findChildren<QToolButton*>("botonEditarTurno");
    ASSERT_FALSE(lapices.isEmpty());
    lapices.first()->click();  // the newest record: 8 March
    ASSERT_TRUE(esperarQue([] { return dialogo("dialogoEdicionTurno") && dialogo("dialogoEdicionTurno")->isVisible(); }));
    escribir("campoInicioEdicion", "07:30");
    escribir("campoRazonEdicion", "short shots");
    pulsar("botonGuardarTurno");
    ASSERT_TRUE(esperarQue([] { return dialogo("dialogoTurnoGuardado") != nullptr; }));
    pulsar("botonAceptar");
    QString linea;
    ASSERT_TRUE(esperarQue([&] {
        // The label may not exist yet or may still be empty. The text is kept in linea inside the
        // condition so that the check after the wait reads the same text that ended it.
        const auto l = detalle->findChild<QLabel*>("lineaEdicion");
        return l && !(linea = l->text()).isEmpty();
    }));
    EXPECT_TRUE(linea.contains(" · by ana · date/time 2025-03-08 06:00 -> 2025-03-08 07:30 · reason \"short\" -> \"short "
                               "shots\""))
        << linea.toStdString();
}

}  // namespace
