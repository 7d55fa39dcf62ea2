// The machine detail as a person sees it: how many record, edit and log lines it shows, newest
// first, and its photos added and offered by role.
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "core/nube_interno.h"
#include "pantallas.h"
#include "production/maquinas/pantalla_detalle_maquina.h"
#include "production/reglas/detalle_maquina.h"
#include "registros.h"

#include <gtest/gtest.h>

namespace {

using kit::avanzar;
using kit::esperarQue;

// Builds detail screens over stored data and counts their labels by object name, which every line
// of the same kind shares.
class DetallePantalla : public kit::Pantallas {
protected:
    void TearDown() override {
        // The photo hook is static, so it is emptied here even when a test stops early; otherwise
        // the next one would use this test's picture.
        PantallaDetalleMaquina::elegirFoto = nullptr;
        kit::Pantallas::TearDown();
    }
    // Keeps the order in which the screen holds its labels, which is what lets first() stand for
    // the top line.
    QStringList textos(QWidget* p, const char* nombre) const {
        QStringList l;
        for (auto* x : p->findChildren<QLabel*>(nombre)) l << x->text();
        return l;
    }
};

TEST_F(DetallePantalla, LasPrimerasLineasDeCadaLista) {
    auto m = kit::maquina("M-01", "100", "AB0001");
    m->usoPiezas = 1000;
    poner("maquinas/M-01", kit::doc(*m));
    // A fixed start with one entry a day, so no two share a time and newest first has a single
    // right answer.
    const QDateTime t0(QDate(2026, 12, 1), QTime(6, 0));
    for (int i = 0; i < 7; ++i) {
        RegistroProduccion r;
        r.maquina = "M-01";
        r.orden = "100";
        r.moldeCodigo = "AB0001";
        r.fechaHora = t0.addDays(i);
        // Shots follow the day: 10 for the first record, 16 for the seventh. They tell the lines
        // apart in the text.
        r.shots = 10 + i;
        r.cavidades = 1;
        r.piezas = 10 + i;
        poner("produccion", QString("r%1").arg(i), Nube::_prodMap(r));
    }
    for (int i = 0; i < 5; ++i) {
        EdicionTurno e;
        e.maquina = "M-01";
        e.editadoEn = t0.addDays(i);
        e.editadoPor = QString("ed%1").arg(i);
        poner("edicionesProduccion", QString("e%1").arg(i), Nube::_edicionMap(e));
    }
    for (int i = 0; i < 8; ++i) {
        EventoOperador e;
        e.maquina = "M-01";
        e.evento = "registro";
        e.operador = QString("op%1").arg(i);
        e.fechaHora = t0.addDays(i);
        poner("eventosOperador", QString("v%1").arg(i), Nube::_eventoMap(e));
    }
    entrarComo("Editor");
    // The three lists arrive separately, and a screen built before the last of them could show too
    // few lines.
    ASSERT_TRUE(esperarQue([] { return produccion.size() == 7 && edicionesTurnos.size() == 5 && listaEventosOperador.size() == 8; }));
    auto* p = new PantallaDetalleMaquina(maquinaPorNombre("M-01"), listaUsuarios.first());
    mostrar(p);
    const QStringList registros = textos(p, "lineaRegistro"), ediciones = textos(p, "lineaEdicion"), eventos = textos(p, "lineaEvento");
    ASSERT_EQ(registros.size(), kLineasRegistros);
    EXPECT_TRUE(registros.first().contains(" - 16 shots - ")) << registros.first().toStdString();
    // From 16 down to 11 there are six lines: of the seven records the oldest, with 10 shots, is
    // left out.
    EXPECT_TRUE(registros.last().contains(" - 11 shots - "));
    ASSERT_EQ(ediciones.size(), kLineasEdiciones);
    EXPECT_TRUE(ediciones.first().contains("by ed4"));
    ASSERT_EQ(eventos.size(), kLineasEventos);
    EXPECT_TRUE(eventos.first().contains(" - op7 - "));
    // One edit button for each record shown, not for each one stored.
    EXPECT_EQ(p->findChildren<QToolButton*>("botonEditarTurno").size(), kLineasRegistros);
}

TEST_F(DetallePantalla, FotosPorRol) {
    poner("maquinas/M-01", kit::doc(*kit::maquina("M-01")));
    entrarComo("Editor");
    ASSERT_TRUE(esperarQue([] { return listaMaquinas.size() == 1; }));
    PantallaDetalleMaquina::elegirFoto = [](QWidget*) -> QCoro::Task<std::optional<QByteArray>> {
        // The length is given: the first byte and the 13 characters after it. The P is no
        // hexadecimal digit, so it ends the escape.
        co_return QByteArray("\x89PNG-ish bytes", 14);
    };
    auto* p = new PantallaDetalleMaquina(maquinaPorNombre("M-01"), listaUsuarios.first());
    mostrar(p);
    for (int i = 0; i < 3; ++i) {
        // Found by name on each pass, since the screen may have rebuilt its photo strip after the
        // last one.
        pulsar("botonAgregarFotoMaquina");
        // Lets the picture be taken in before the next press.
        avanzar(100);
    }
    EXPECT_EQ(maquinaPorNombre("M-01")->fotos.size(), 3);
    EXPECT_EQ(p->findChildren<QWidget*>("fotoMaquina").size(), 3);
    EXPECT_FALSE(p->findChild<QPushButton*>("botonAgregarFotoMaquina"));  // three: no more
    EXPECT_EQ(p->findChild<QLabel*>("pistaFotosMaquina")->text(), pistaFotosMaquina());

    // Without an editing role and without photos: "No photos", nothing to add.
    poner("maquinas/M-02", kit::doc(*kit::maquina("M-02")));
    ASSERT_TRUE(esperarQue([] { return listaMaquinas.size() == 2; }));
    // The role that counts is that of the user handed to the screen; the one signed in is still an
    // Editor.
    auto* q = new PantallaDetalleMaquina(maquinaPorNombre("M-02"), kit::usuario("vic", "1", "Viewer"));
    mostrar(q);
    EXPECT_TRUE(q->findChild<QLabel*>("sinFotosMaquina"));
    EXPECT_FALSE(q->findChild<QPushButton*>("botonAgregarFotoMaquina"));
}

}  // namespace
