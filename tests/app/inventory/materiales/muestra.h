/*
 * Fills the application's global lists with one coherent set of records, linked only by their text
 * codes: material, machine, mould and order. llenar assigns the lists outright, replacing what
 * they held, and builds its records with mov and its photos with imagen. It returns pointers to
 * the records that callers need most, shared with the lists. A code changed in one record must be
 * changed in the others that mention it, or the links break.
 */
#pragma once
// A small plant for the detail's tests and pictures: the material PP-H5 with its photo, stock
// ins, stock outs to M-01 for order A-100 (which M-01 runs now) and a transfer; production
// records of that run; a machine photo; an Admin, an Editor and a Viewer.
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <memory>

#include "core/listas.h"

namespace muestra {

// Shapes scale with the size: at 640 by 420 the ellipse is centred on (224, 231) and the rectangle
// starts at (352, 84). JPEG is lossy, so decoded colours can differ slightly from the ones passed
// in.
inline QByteArray imagen(QColor fondo, QColor figura, int ancho = 640, int alto = 420) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(fondo);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(figura);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(ancho * 0.35, alto * 0.55), ancho * 0.22, alto * 0.3);
    p.drawRoundedRect(QRectF(ancho * 0.55, alto * 0.2, ancho * 0.3, alto * 0.55), 20, 20);
    // Painting is finished before the image is read for encoding.
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 80);
    return b;
}

// A movement of PP-H5 by Maria at 9:30 on the given day of March 2026, so dia must be 1 to 31. The
// amount is positive for every type used here; the direction is carried by tipo alone.
inline std::shared_ptr<Movimiento> mov(int dia, const QString& tipo, double lb, const QString& maq = {},
                                       const QString& orden = {}, const QString& molde = {}) {
    auto m = std::make_shared<Movimiento>();
    m->fechaHora = FechaHora(QDateTime(QDate(2026, 3, dia), QTime(9, 30)));
    m->codigo = QStringLiteral("PP-H5");
    m->material = QStringLiteral("POLYPROPYLENE H5");
    m->tipo = tipo;
    m->cantidad = lb;
    m->usuario = QStringLiteral("Maria");
    m->maquina = maq;
    m->orden = orden;
    m->moldeCodigo = molde;
    return m;
}

// Shares ownership with the global lists, so a change made through these pointers shows in the
// lists too. ABS-1, M-02 and the fourth user are reachable only through the lists.
struct Planta {
    std::shared_ptr<MaterialAlmacen> material;
    std::shared_ptr<Maquina> maquina;
    std::shared_ptr<Usuario> admin, editor, visor;
};

// With conFotos false the material and the machine simply get no photo, and all other data is the
// same.
inline Planta llenar(bool conFotos = true) {
    Planta p;
    // The stock is set by hand, not summed from the movements below, which would give 1500 - 60 -
    // 150 - 100 - 25 = 1165. Changing a movement does not change it.
    auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("PP-H5"), QStringLiteral("POLYPROPYLENE"), 1250.5,
                                               QStringLiteral("2026-03-01"));
    m->grado = QStringLiteral("H5");
    m->lote = QStringLiteral("L-2207");
    m->categoria = QStringLiteral("Resin");
    m->proveedor = QStringLiteral("Sabic");
    m->presentacion = QStringLiteral("Bag 55 lb");
    m->color = QStringLiteral("Natural");
    m->ubicacion = QStringLiteral("Rack 4");
    m->stockMinimo = 300;
    m->creadoPor = QStringLiteral("Maria");
    m->nota = QStringLiteral("Keep dry");
    if (conFotos) m->fotos = {imagen(QColor(0x30, 0x50, 0x80), QColor(0xE0, 0xE0, 0xD0))};
    auto otro = std::make_shared<MaterialAlmacen>(QStringLiteral("ABS-1"), QStringLiteral("ABS"), 80,
                                                  QStringLiteral("2026-03-01"));
    materiales = {m, otro};

    auto maq = std::make_shared<Maquina>(QStringLiteral("M-01"), QStringLiteral("Norpress"), QStringLiteral("NP 200"), 200,
                                         2019, QStringLiteral("Maria"), QString());
    // The run in progress. Its order, material and mould codes match the two stock outs to M-01,
    // and 250 lb of the 400 required have been sent.
    maq->enUso = true;
    maq->usoOrden = QStringLiteral("A-100");
    maq->usoMaterialCodigo = QStringLiteral("PP-H5");
    maq->usoMaterial = QStringLiteral("POLYPROPYLENE H5");
    maq->usoMoldeCodigo = QStringLiteral("CA0001");
    maq->usoRequerido = 400;
    if (conFotos) maq->fotos = {imagen(QColor(0x50, 0x50, 0x58), QColor(0xF0, 0xA0, 0x30))};
    auto libre = std::make_shared<Maquina>(QStringLiteral("M-02"), QStringLiteral("Vitrex"), QStringLiteral("470"), 110, 2021,
                                           QStringLiteral("Maria"), QString());
    listaMaquinas = {maq, libre};
    auto molde = std::make_shared<Molde>(QStringLiteral("CA0001"), QStringLiteral("Cap 38mm"), QStringLiteral("17"),
                                         QStringLiteral("On machine"), QStringLiteral("Maria"));
    listaMoldes = {molde};

    auto salida1 = mov(3, QStringLiteral("OUT"), 150, QStringLiteral("M-01"), QStringLiteral("A-100"), QStringLiteral("CA0001"));
    // Only this stock out carries the order's requirement and the machine's model and capacity;
    // the others keep the defaults, so both cases are present.
    salida1->ordenRequiere = 400;
    salida1->maquinaModelo = QStringLiteral("NP 200");
    salida1->maquinaCapacidad = 200;
    auto salida2 = mov(5, QStringLiteral("OUT"), 100, QStringLiteral("M-01"), QStringLiteral("A-100"), QStringLiteral("CA0001"));
    // Same material and mould but another machine and order, so its 60 lb must stay out of any
    // total for A-100.
    auto vieja = mov(2, QStringLiteral("OUT"), 60, QStringLiteral("M-02"), QStringLiteral("Z-7"), QStringLiteral("CA0001"));
    auto transferencia = mov(4, QStringLiteral("TRANSFER"), 25);
    transferencia->destino = QStringLiteral("Plant 2");
    auto entrada = mov(1, QStringLiteral("IN"), 1500);
    entrada->nota = QStringLiteral("Supplier delivery");
    ListaMovimientos l{entrada, vieja, salida1, transferencia, salida2};
    // Sorted before being published, so a new movement belongs in the list above, ahead of this
    // call.
    ordenarMovimientos(l);
    movimientos = l;

    auto r = std::make_shared<RegistroProduccion>();
    // Later on the same day as the second stock out. The 180 lb consumed here leave 70 of the 250
    // lb sent to the machine.
    r->fechaHora = FechaHora(QDateTime(QDate(2026, 3, 5), QTime(14, 0)));
    r->maquina = QStringLiteral("M-01");
    r->orden = QStringLiteral("A-100");
    r->materialCodigo = QStringLiteral("PP-H5");
    r->consumidoLb = 180;
    r->docId = QStringLiteral("reg-M01-1");
    produccion = {r};

    p.material = m;
    p.maquina = maq;
    p.admin = std::make_shared<Usuario>(QStringLiteral("Maria"), QStringLiteral("x"), QStringLiteral("Admin"));
    p.editor = std::make_shared<Usuario>(QStringLiteral("Eva"), QStringLiteral("e"), QStringLiteral("Editor"));
    p.visor = std::make_shared<Usuario>(QStringLiteral("Victor"), QStringLiteral("v"), QStringLiteral("Viewer"));
    listaUsuarios = {p.admin, p.editor, p.visor,
                     std::make_shared<Usuario>(QStringLiteral("Jefe"), QStringLiteral("9876"), QStringLiteral("Super Admin"))};
    listaUsuariosLeida = true;  // the company's users, as read
    return p;
}

}  // namespace muestra
