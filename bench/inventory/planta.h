/*
 * Builds a synthetic plant by index arithmetic, so for given sizes everything but the movement
 * times comes out the same in each run. The lists are filled in a fixed order, materials,
 * machines, moulds and movements, because later ones look up earlier ones by position. Callers
 * rely on those positions too, for instance on even machines being the ones in use. Whatever the
 * shared lists of materials held before is dropped.
 */
#pragma once
// A large plant for the warehouse's figures: 2,000 materials (500 with a photo of about 100 KB),
// 20,000 movements, 500 machines and 5,000 moulds, put straight into the shared lists.
#include "core/listas.h"
#include "production/vocabulario.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace banco {

// A JPEG of noise and shapes, grown until it weighs about kb kilobytes.
inline QByteArray fotoDe(int semilla, int kb = 100) {
    QRandomGenerator r(semilla);
    // The side grows by 40 pixels per try until the JPEG reaches kb * 1000 bytes, so kb is a
    // minimum. The generator is not seeded again between tries, yet the same semilla still leads
    // to the same picture.
    for (int lado = 360;; lado += 40) {
        QImage img(lado, lado, QImage::Format_RGB32);
        for (int y = 0; y < lado; ++y) {
            auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
            // Random red values compress badly, which is what makes the file grow with the area.
            // The seed also shifts the green ramp.
            for (int x = 0; x < lado; ++x) fila[x] = qRgb(r.bounded(256), (x + semilla) % 256, (y * 3) % 256);
        }
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 80);
        if (b.size() >= kb * 1000) return b;
    }
}

// materialesN must be above zero if there are machines or movements, because their index is taken
// modulo it.
inline void llenarPlanta(int materialesN = 2000, int conFoto = 500, int movimientosN = 20000, int maquinasN = 500,
                         int moldesN = 5000) {
    reiniciarListas();
    materiales.clear();
    // A few distinct photos shared as bytes would hide decoding cost: every material gets its own.
    for (int i = 0; i < materialesN; ++i) {
        auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("MA%1").arg(i, 4, 10, QLatin1Char('0')),
                                                   QStringLiteral("RESINA %1").arg(i), 100 + i % 700,
                                                   QStringLiteral("2026-01-01"));
        m->grado = QStringLiteral("G-%1").arg(i % 97);
        m->lote = QStringLiteral("L%1").arg(i * 7 % 1000);
        m->ubicacion = QStringLiteral("Rack %1").arg(i % 40);
        // Stock runs from 100 to 799, so a minimum of 300 on every third material gives both
        // cases: number 3 has 103 and is below it, number 201 has 301 and is above.
        m->stockMinimo = i % 3 == 0 ? 300 : 0;
        if (i < conFoto) m->fotos << fotoDe(i);
        materiales << m;
    }
    for (int i = 0; i < maquinasN; ++i) {
        auto m = std::make_shared<Maquina>(QStringLiteral("INY-%1").arg(i, 3, 10, QLatin1Char('0')),
                                           QStringLiteral("Norpress"), QStringLiteral("X%1").arg(i), 150, 2019,
                                           QStringLiteral("ana"), QString());
        m->enUso = i % 2 == 0;
        if (m->enUso) {
            m->usoOrden = QStringLiteral("OR-%1").arg(i);
            m->usoMaterial = materiales[i % materialesN]->nombreCompleto();
            m->usoMaterialCodigo = materiales[i % materialesN]->codigo;
        }
        listaMaquinas << m;
    }
    for (int i = 0; i < moldesN; ++i) {
        auto k = std::make_shared<Molde>(QStringLiteral("MO%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("Pieza %1").arg(i), QString::number(i), QString(EstadoMolde::enRack),
                                         QStringLiteral("ana"));
        k->rack = QStringLiteral("R%1").arg(i % 60);
        // The link is written on both sides, mould to machine and machine to mould. Codes start at
        // 1 and machine names at 0, so position 4 puts MO0005 on INY-004.
        if (i < maquinasN && i % 2 == 0) {
            k->estado = EstadoMolde::enMaquina;
            k->maquina = listaMaquinas[i]->nombre;
            listaMaquinas[i]->usoMoldeCodigo = k->codigo;
        }
        listaMoldes << k;
    }
    const auto base = FechaHora::ahora();
    for (int i = 0; i < movimientosN; ++i) {
        auto mv = std::make_shared<Movimiento>();
        // One minute (60,000,000 microseconds) further back per entry, so the list runs from
        // newest to oldest; 20,000 entries cover nearly 14 days.
        mv->fechaHora = FechaHora::desdeUs(base.usDesdeEpoch() - std::int64_t(i) * 60'000'000);
        const auto& m = materiales[i % materialesN];
        mv->codigo = m->codigo;
        mv->material = m->nombreCompleto();
        mv->tipo = i % 3 == 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
        mv->cantidad = 25;
        mv->usuario = QStringLiteral("ana");
        movimientos << mv;
    }
}

}  // namespace banco
