#pragma once
// The large plant of the floor's benchmarks, in the shared lists: 2,000 materials, 300 machines
// (240 running an order, with their moulds), 5,000 moulds, 20,000 orders, 50,000 production
// records and 100,000 movements.
#include <QDateTime>
#include <QString>

#include "core/listas.h"
#include "production/vocabulario.h"

namespace banco {

inline QString codigo(const char* prefijo, int i, int ancho) { return prefijo + QStringLiteral("%1").arg(i, ancho, 10, QLatin1Char('0')); }

// 2,000 materials; 300 machines, 240 of them running an order; 20,000 orders (newest first),
// the running ones spread over the list; the runs' records and stock outs, and older runs'.
inline void llenar() {
    reiniciarListas();
    materiales.clear();
    for (int i = 0; i < 2000; ++i) {
        auto m = std::make_shared<MaterialAlmacen>(codigo("M", i, 5), QStringLiteral("Resin %1").arg(i), 500,
                                                   QStringLiteral("2026-01-01"));
        m->grado = QStringLiteral("G%1").arg(i % 40);
        materiales << m;
    }
    for (int i = 0; i < 20000; ++i) {
        auto o = std::make_shared<OrdenProduccion>();
        o->id = QStringLiteral("ORD-%1").arg(1700000000000LL + i);
        o->numeroOrden = codigo("OR-", 20000 - i, 5);
        o->cantidadPiezas = 10000;
        o->estado = EstadoOrden::completada;
        listaOrdenes << o;
    }
    for (int i = 0; i < 300; ++i) {
        auto m = std::make_shared<Maquina>(codigo("INY-", i + 1, 3), QStringLiteral("Norpress"), QStringLiteral("X"), 150,
                                           2020, QStringLiteral("ana"), QString());
        if (i < 240) {
            const auto& o = listaOrdenes[(i * 83) % 20000];
            o->estado = EstadoOrden::corriendo;
            o->maquina = m->nombre;
            m->enUso = true;
            m->usoOrden = o->numeroOrden;
            const auto& mat = materiales[(i * 13) % 2000];
            m->usoMaterialCodigo = mat->codigo;
            m->usoMaterial = mat->nombreCompleto();
            m->usoPiezas = 20000;
            m->usoRequerido = 1500;
        }
        listaMaquinas << m;
    }
    for (int i = 0; i < 5000; ++i) {
        auto k = std::make_shared<Molde>(codigo("MO", i + 1, 4), QStringLiteral("Part %1").arg(i), QString::number(i),
                                         QString(EstadoMolde::enRack), QStringLiteral("ana"));
        if (i < 240) {
            k->estado = EstadoMolde::enMaquina;
            k->maquina = listaMaquinas[i]->nombre;
            listaMaquinas[i]->usoMoldeCodigo = k->codigo;
        }
        listaMoldes << k;
    }
    const QDateTime t0(QDate(2024, 1, 1), QTime(6, 0));
    // Three records in four belong to a current run, the rest to older orders of the machines.
    for (int i = 0; i < 50000; ++i) {
        auto r = std::make_shared<RegistroProduccion>();
        const auto& m = listaMaquinas[i % 240];
        r->fechaHora = FechaHora(t0.addSecs(qint64(i) * 900));
        r->maquina = m->nombre;
        r->orden = (i / 240) % 4 == 3 ? codigo("OR-", (i * 7) % 20000 + 1, 5) : m->usoOrden;
        r->shots = 500;
        r->cavidades = 2;
        r->piezas = i % 50 == 0 ? 990 : 1000;
        r->scrap = 0;
        r->consumidoLb = 12.5;
        produccion << r;
    }
    ordenarProduccion(produccion);
    for (int i = 0; i < 100000; ++i) {
        auto mv = std::make_shared<Movimiento>();
        const auto& m = listaMaquinas[i % 300];
        const auto& mat = materiales[(i * 7) % 2000];
        mv->fechaHora = FechaHora(t0.addSecs(qint64(i) * 450));
        mv->codigo = mat->codigo;
        mv->material = mat->nombreCompleto();
        mv->tipo = i % 5 == 0 ? QStringLiteral("IN") : i % 11 == 0 ? QStringLiteral("TRANSFER") : QStringLiteral("OUT");
        mv->cantidad = 25 + i % 50;
        if (mv->tipo == QLatin1String("OUT")) {
            mv->maquina = m->nombre;
            mv->maquinaId = m->nombre;
            mv->orden = (i / 300) % 3 == 0 ? codigo("OR-", (i * 11) % 20000 + 1, 5) : m->usoOrden;
        }
        mv->usuario = QStringLiteral("ana");
        movimientos << mv;
    }
    ordenarMovimientos(movimientos);
}

// The running machine whose order lies furthest down listaOrdenes (the slowest look-up of its
// order), and that place.
inline std::pair<std::shared_ptr<Maquina>, qsizetype> maquinaMasHonda() {
    std::shared_ptr<Maquina> m;
    qsizetype peor = -1;
    for (const auto& x : listaMaquinas) {
        if (!x->enUso) continue;
        for (qsizetype i = 0; i < listaOrdenes.size(); ++i)
            if (listaOrdenes[i]->numeroOrden == x->usoOrden && i > peor) {
                peor = i;
                m = x;
            }
    }
    return {m, peor};
}

}  // namespace banco
