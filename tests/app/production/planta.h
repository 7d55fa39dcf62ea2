/*
 * Gives tests a ready plant: a builder for shift records and a fixture that stores a machine, its
 * mould and four records before signing in. Each record goes from registro through ponerRegistro,
 * which files it under its own docId. Because the data is written first, the lists can fill as the
 * listeners open. The entry ends by checking that all four records are in memory, so a test can
 * start from there.
 */
#pragma once
// A small plant written by another computer, and Ana (an Editor) signed in on the main screen:
// machine M-01 running order 100 with mould AB0001 (number 17), and its shift records.
#include "core/nube_interno.h"
#include "core/sesion.h"
#include "pantallas.h"
#include "production/vocabulario.h"

#include <gtest/gtest.h>

namespace planta {

// The piece count is passed apart from shots and cavities and is not checked against them, so a
// record may disagree with itself.
inline RegistroProduccion registro(const QString& id, const QString& maquina, const QString& orden, const QString& molde,
                                   const QDateTime& cuando, double piezas, std::int64_t shots, std::int64_t cavidades) {
    RegistroProduccion r;
    r.docId = id;
    r.fechaHora = cuando;
    r.maquina = maquina;
    r.orden = orden;
    r.moldeCodigo = molde;
    r.materialCodigo = QStringLiteral("PC0001");
    r.piezas = piezas;
    r.shots = shots;
    r.cavidades = cavidades;
    r.consumidoLb = 12.5;
    r.turno = QStringLiteral("1st");
    r.operador = QStringLiteral("luis");
    return r;
}

class Planta : public kit::Pantallas {
protected:
    void ponerRegistro(const RegistroProduccion& r) { poner(QStringLiteral("produccion"), r.docId, Nube::_prodMap(r)); }

    // The plant, then Ana signed in with every listener open.
    void entrarEnLaPlanta() {
        Maquina m(QStringLiteral("M-01"), QStringLiteral("Norpress"), QStringLiteral("X"), 150, 2020, QStringLiteral("ana"), {});
        m.enUso = true;
        m.usoOrden = QStringLiteral("100");
        m.usoMoldeCodigo = QStringLiteral("AB0001");
        m.usoMaterial = QStringLiteral("Polycarbonate 2405");
        m.usoCliente = QStringLiteral("Acme");
        m.usoPiezas = 500;
        m.usoCavidades = 2;
        m.usoDisparo = QStringLiteral("12.5 g");
        m.usoRequerido = 250;
        m.usoWorkCenter = QStringLiteral("WC-7");
        m.usoDesde = QStringLiteral("2025-03-03 06:00 AM");
        m.usoNota = QStringLiteral("Check the gate");
        poner(QStringLiteral("maquinas/M-01"), Nube::_maqMap(m));
        // Machine and mould name each other, in usoMoldeCodigo and in maquina; change both
        // together.
        Molde k(QStringLiteral("AB0001"), QStringLiteral("Cap"), QStringLiteral("17"), QStringLiteral("On machine"),
                QStringLiteral("ana"));
        k.maquina = QStringLiteral("M-01");
        poner(QStringLiteral("moldes/AB0001"), Nube::_moldeMap(k));
        // The first record falls on the start of the run, usoDesde, and the others follow a day
        // apart. For order 100 on M-01 only r1 and r3 count, 200 + 180 = 380 pieces; r2 has
        // another order and r4 another machine.
        const QDateTime t0(QDate(2025, 3, 3), QTime(6, 0));
        ponerRegistro(registro(QStringLiteral("r1"), QStringLiteral("M-01"), QStringLiteral("100"), QStringLiteral("AB0001"), t0, 200, 100, 2));
        ponerRegistro(registro(QStringLiteral("r2"), QStringLiteral("M-01"), QStringLiteral("101"), QStringLiteral("AB0001"), t0.addDays(1), 90, 50, 2));
        ponerRegistro(registro(QStringLiteral("r3"), QStringLiteral("M-01"), QStringLiteral("100"), QStringLiteral("AB0001"), t0.addDays(2), 180, 100, 2));
        ponerRegistro(registro(QStringLiteral("r4"), QStringLiteral("M-02"), QStringLiteral("100"), QStringLiteral("AB0001"), t0.addDays(3), 50, 25, 2));
        entrarComo(QStringLiteral("Editor"));
        ASSERT_EQ(produccion.size(), 4);
    }
};

}  // namespace planta
