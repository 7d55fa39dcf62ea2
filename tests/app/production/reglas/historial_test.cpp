// The run history: runs keyed by machine, order and mould as stored, newest end first, the
// current run, and the lines of a run's card.
#include "production/reglas/historial.h"

#include "core/textos.h"

#include "listas_limpias.h"

#include <gtest/gtest.h>

namespace {

// A record of 2025 at that day and hour, put where the store keeps it (newest first).
std::shared_ptr<RegistroProduccion> registro(const QString& maquina, const QString& orden, const QString& molde, int mes,
                                             int dia, int hora, double piezas = 100, double scrap = 0) {
    auto r = std::make_shared<RegistroProduccion>();
    r->fechaHora = QDateTime(QDate(2025, mes, dia), QTime(hora, 0));
    r->maquina = maquina;
    r->orden = orden;
    r->moldeCodigo = molde;
    r->materialCodigo = QStringLiteral("PC0001");
    r->piezas = piezas;
    r->scrap = scrap;
    produccion << r;
    ordenarProduccion(produccion);
    return r;
}

CorridaHistorial corrida(const QString& maquina, const QString& orden, const QString& molde) {
    CorridaHistorial c;
    c.maquina = maquina;
    c.orden = orden;
    c.moldeCodigo = molde;
    return c;
}

QStringList claves(const ListaCorridas& l) {
    QStringList out;
    for (const auto& c : l) out << c.maquina + QLatin1Char('|') + c.orden + QLatin1Char('|') + c.moldeCodigo;
    return out;
}

QString fila(const QList<std::pair<QString, QString>>& filas, const QString& etiqueta) {
    for (const auto& [e, v] : filas)
        if (e == etiqueta) return v;
    return QStringLiteral("<none>");
}

using Historiales = kit::ListasLimpias;

TEST_F(Historiales, RunsByMachineOrderAndMouldNewestEndFirst) {
    registro("M-01", "100", "AB0001", 3, 3, 7, 100, 2);
    registro("M-01", "101", "AB0001", 3, 4, 7, 40);
    registro("M-01", "100", "AB0001", 3, 5, 15, 60, 1.5);
    // Keys are exact: another case, a blank, another mould or machine is another run.
    registro("m-01", "100", "AB0001", 3, 6, 7);
    registro("M-01", "100 ", "AB0001", 3, 2, 7);
    registro("M-01", "100", "CD0002", 3, 1, 7);
    registro("M-02", "100", "AB0001", 3, 7, 7);

    const ListaCorridas m = historialDeMaquina("M-01");
    EXPECT_EQ(claves(m), (QStringList{"M-01|100|AB0001", "M-01|101|AB0001", "M-01|100 |AB0001", "M-01|100|CD0002"}));
    const CorridaHistorial& larga = m[0];
    EXPECT_EQ(larga.registros, 2);
    EXPECT_EQ(larga.piezas, 160);
    EXPECT_EQ(larga.scrap, 3.5);
    EXPECT_EQ(larga.inicio.t(), QDateTime(QDate(2025, 3, 3), QTime(7, 0)));
    EXPECT_EQ(larga.fin.t(), QDateTime(QDate(2025, 3, 5), QTime(15, 0)));
    EXPECT_EQ(fila(filasCorrida(larga, false), "Dates"), "3/3/2025 - 3/5/2025");
    EXPECT_EQ(fila(filasCorrida(larga, false), "Shifts"), "2");
    EXPECT_EQ(fila(filasCorrida(m[1], false), "Dates"), "3/4/2025");

    EXPECT_EQ(claves(historialDeMolde("AB0001")),
              (QStringList{"M-02|100|AB0001", "m-01|100|AB0001", "M-01|100|AB0001", "M-01|101|AB0001", "M-01|100 |AB0001"}));
    EXPECT_TRUE(historialDeMaquina("M-0").isEmpty());
    EXPECT_TRUE(historialDeMolde("ab0001").isEmpty());
}

// Records of one moment: the one registered first is the oldest (it gives the run's material),
// whatever order the list holds them in; runs ending at one moment keep the order in which the
// list first names them.
TEST_F(Historiales, TiesHaveAFixedOrder) {
    for (bool alReves : {false, true}) {
        SCOPED_TRACE(alReves);
        produccion.clear();
        auto a = registro("M-01", "100", "AB0001", 3, 3, 7);
        auto b = registro("M-01", "100", "AB0001", 3, 3, 7);
        a->materialCodigo = "PRIMERO";
        a->registradoEn = FechaHora(QDateTime(QDate(2025, 3, 3), QTime(14, 0)));
        b->materialCodigo = "SEGUNDO";
        b->registradoEn = FechaHora(QDateTime(QDate(2025, 3, 3), QTime(14, 5)));
        registro("M-01", "200", "AB0001", 3, 3, 7);
        if (alReves) std::reverse(produccion.begin(), produccion.end());
        const ListaCorridas m = historialDeMaquina("M-01");
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m[0].materialCodigo, "PRIMERO");
        // Run 100's newest record was registered last: it ends after run 200's.
        EXPECT_EQ(claves(m), (QStringList{"M-01|100|AB0001", "M-01|200|AB0001"}));
    }
    // Without a registration time the document decides, the same on every computer.
    produccion.clear();
    auto x = registro("M-01", "1", "", 3, 3, 7);
    auto y = registro("M-01", "2", "", 3, 3, 7);
    x->docId = "b";
    y->docId = "a";
    EXPECT_EQ(claves(historialDeMaquina("M-01")), (QStringList{"M-01|1|", "M-01|2|"}));
    std::reverse(produccion.begin(), produccion.end());
    EXPECT_EQ(claves(historialDeMaquina("M-01")), (QStringList{"M-01|1|", "M-01|2|"}));
}

TEST_F(Historiales, TheCurrentRun) {
    const CorridaHistorial m1 = corrida("M-01", "100", "AB0001"), otroMolde = corrida("M-01", "100", "CD0002"),
                           m2 = corrida("M-02", "100", "AB0001"), otraOrden = corrida("M-01", "101", "AB0001");
    struct Caso {
        const CorridaHistorial& c;
        bool porMolde;
        QString maquinaActual, ordenActual;
        bool actual;
    } casos[] = {
        // A machine's history: every run of the running order, whatever its mould.
        {m1, false, "", "100", true},
        {otroMolde, false, "", "100", true},
        {otraOrden, false, "", "100", false},
        {m1, false, "", "", false},
        // A mould's: only on the machine the mould is on now.
        {m1, true, "M-01", "100", true},
        {m2, true, "M-01", "100", false},
        {m1, true, "M-01", "", false},
        {m1, true, "m-01", "100", false},
    };
    for (const auto& k : casos)
        EXPECT_EQ(esCorridaActual(k.c, k.porMolde, k.maquinaActual, k.ordenActual), k.actual)
            << k.c.maquina.toStdString() << " " << k.c.orden.toStdString() << " " << k.c.moldeCodigo.toStdString();
}

TEST_F(Historiales, TheLinesOfARunsCard) {
    auto pc = std::make_shared<MaterialAlmacen>("PC0001", "Polycarbonate", 10, "2026-01-01");
    pc->grado = "2405";
    materiales = {pc};
    listaMoldes = {std::make_shared<Molde>("AB0001", "Cap", "17", "In rack", "ana"),
                   std::make_shared<Molde>("CD0002", "Lid", "CD0002", "In rack", "ana")};
    CorridaHistorial c = corrida("M-01", "100", "ab0001");
    c.materialCodigo = "PC0001";
    c.inicio = c.fin = FechaHora(QDateTime(QDate(2025, 3, 3), QTime(7, 0)));
    c.registros = 2;
    c.piezas = 12.5;
    c.scrap = 0;
    using Filas = QList<std::pair<QString, QString>>;
    EXPECT_EQ(tituloCorrida(c, false), "Order 100");
    EXPECT_EQ(filasCorrida(c, false), (Filas{{"Dates", "3/3/2025"}, {"Mold", "ab0001 (17)"},
                                             {"Material", "PC0001 - Polycarbonate 2405"}, {"Shifts", "2"},
                                             {"Pieces", "12.5"}, {"Scrap", "0"}}));
    EXPECT_EQ(tituloCorrida(c, true), "M-01");
    EXPECT_EQ(fila(filasCorrida(c, true), "Order"), "100");

    // A mould number equal to the code, a mould or material no one has, no mould at all.
    c.moldeCodigo = "CD0002";
    EXPECT_EQ(fila(filasCorrida(c, false), "Mold"), "CD0002");
    c.moldeCodigo = "ZZ9999";
    c.materialCodigo = "pc0001";
    EXPECT_EQ(fila(filasCorrida(c, false), "Mold"), "ZZ9999");
    EXPECT_EQ(fila(filasCorrida(c, false), "Material"), "pc0001");
    c.moldeCodigo.clear();
    c.materialCodigo.clear();
    EXPECT_EQ(fila(filasCorrida(c, false), "Mold"), "<none>");
    EXPECT_EQ(fila(filasCorrida(c, false), "Material"), "<none>");

    idiomaActual = "es";
    EXPECT_EQ(tituloCorrida(c, false), "Orden 100");
    EXPECT_EQ(fila(filasCorrida(c, false), "Turnos"), "2");
    EXPECT_EQ(fila(filasCorrida(c, false), "Scrap"), "0");
}

// What the machine detail and the mould detail open a history with, taken at the tap.
TEST_F(Historiales, WhatTheDetailsOpenAHistoryWith) {
    registro("M-01", "100", "AB0001", 3, 3, 7);
    registro("M-02", "200", "AB0001", 3, 4, 7);
    auto m1 = std::make_shared<Maquina>("M-01", "", "", 0, 0, "", "");
    m1->usoOrden = "100";
    listaMaquinas = {m1};
    Historial h = historialParaMaquina(*m1);
    EXPECT_EQ(h.titulo, "History - M-01");
    EXPECT_EQ(h.corridas.size(), 1);
    EXPECT_FALSE(h.porMolde);
    EXPECT_EQ(h.ordenActual, "");  // not in use
    m1->enUso = true;
    EXPECT_EQ(historialParaMaquina(*m1).ordenActual, "100");

    Molde molde("AB0001", "Cap", "17", "On machine", "ana");
    molde.maquina = " m-01";
    h = historialParaMolde(molde);
    EXPECT_EQ(h.titulo, "Run history");
    EXPECT_TRUE(h.porMolde);
    EXPECT_EQ(h.corridas.size(), 2);
    EXPECT_EQ(h.maquinaActual, " m-01");
    EXPECT_EQ(h.ordenActual, "100");  // the machine found by its name as typed
    m1->enUso = false;
    EXPECT_EQ(historialParaMolde(molde).ordenActual, "");
    idiomaActual = "es";
    EXPECT_EQ(historialParaMaquina(*m1).titulo, "Historial - M-01");
    EXPECT_EQ(historialParaMolde(molde).titulo, "Historial de corridas");
}

}  // namespace
