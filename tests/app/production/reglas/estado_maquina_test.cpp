// Ending an operator's registration as values, and a machine's own events and edits.
#include "production/reglas/estado_maquina.h"

#include "listas_limpias.h"

#include <gtest/gtest.h>

namespace {

const FechaHora kCuando(QDateTime(QDate(2026, 12, 9), QTime(14, 5)));

using EstadoMaquinaReglas = kit::ListasLimpias;

TEST_F(EstadoMaquinaReglas, CerrarElOperadorDaLaMaquinaYSuEvento) {
    Maquina m("M-01", "", "", 0, 0, "", "");
    m.enUso = true;
    m.operadorAutorizado = "luis";
    m.operadorAutorizadoPor = "jefe";

    // Without an operator only the authorisation goes, and nothing is logged.
    auto r = operadorCerrado(m, "jefe", kCuando);
    EXPECT_TRUE(r.maquina.operadorAutorizado.isEmpty() && r.maquina.operadorAutorizadoPor.isEmpty());
    EXPECT_TRUE(r.eventos.isEmpty());

    m.operadorActual = "ana";
    m.operadorDesde = "2026-12-09T06:00:00.000";
    r = operadorCerrado(m, "jefe", kCuando);
    ASSERT_EQ(r.eventos.size(), 1);
    const EventoOperador& e = r.eventos[0];
    EXPECT_EQ(e.maquina, "M-01");
    EXPECT_EQ(e.operador, "ana");
    EXPECT_EQ(e.evento, "fin");
    EXPECT_EQ(e.hechoPor, "jefe");
    EXPECT_EQ(e.fechaHora, kCuando);
    EXPECT_TRUE(r.maquina.operadorActual.isEmpty() && r.maquina.operadorDesde.isEmpty());
    EXPECT_TRUE(r.maquina.enUso);
    // Values in, values out: the machine given and the lists are untouched.
    EXPECT_EQ(m.operadorActual, "ana");
    EXPECT_TRUE(listaEventosOperador.isEmpty());
}

TEST_F(EstadoMaquinaReglas, EventosYEdicionesDeUnaMaquina) {
    auto evento = [](const char* maquina, int hora) {
        auto e = std::make_shared<EventoOperador>();
        e->maquina = maquina;
        e->fechaHora = QDateTime(QDate(2026, 12, 9), QTime(hora, 0));
        return e;
    };
    auto e8 = evento("M-01", 8), e9 = evento("M-01", 9), otra = evento("M-01 ", 10), e7 = evento("M-01", 7);
    listaEventosOperador = {e8, otra, e9, e7};  // not in order: the result is, newest first
    EXPECT_EQ(eventosDeMaquina("M-01"), (ListaEventosOperador{e9, e8, e7}));

    auto edicion = [](const char* maquina) {
        auto e = std::make_shared<EdicionTurno>();
        e->maquina = maquina;
        return e;
    };
    auto a = edicion("M-01"), b = edicion("m-01"), c = edicion("M-01");
    edicionesTurnos = {a, b, c};
    EXPECT_EQ(edicionesDeMaquina(Maquina("M-01", "", "", 0, 0, "", "")), (ListaEdiciones{a, c}));
}

}  // namespace
