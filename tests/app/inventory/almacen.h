/*
 * Three builders give the field maps of stored documents, and the fixture reads back the list the
 * user sees and clicks on it. The screen and its tab are looked up anew at each call, so they
 * follow whatever screen is on top. The materials tab must be there before codes are read or a
 * card is clicked.
 */
#pragma once
// A warehouse to drive: materials, machines, moulds and orders on the in-memory server, a user
// signed in on the main screen, and the clicks a person gives a material card.
#include <QListView>
#include <QTest>

#include "inventory/materiales/pestana_materiales.h"
#include "inventory/principal/pantalla_inventario.h"
#include "pantallas.h"

namespace prueba {

inline docstore::Map materialDoc(const QString& codigo, const QString& nombre, const QString& grado, double cantidad,
                                 double minimo = 0) {
    return docstore::Map{{"codigo", codigo},   {"nombre", nombre},     {"grado", grado},     {"lote", ""},
                         {"categoria", ""},    {"proveedor", ""},      {"presentacion", ""}, {"color", ""},
                         {"ubicacion", "A-1"}, {"cantidad", cantidad}, {"stockMinimo", minimo},
                         {"tempSecado", docstore::Value()},            {"nota", ""},         {"fecha", "2026-01-02"},
                         {"creadoPor", "ana"}};
}

// enUso alone fills in neither the order nor the mould: a machine running an order needs all the
// arguments.
inline docstore::Map maquinaDoc(const QString& nombre, bool enUso = false, const QString& orden = {},
                                const QString& molde = {}) {
    return docstore::Map{{"nombre", nombre},   {"marca", "Norpress"}, {"modelo", "X200"}, {"capacidadToneladas", 150.0},
                         {"enUso", enUso},     {"usoOrden", orden}, {"usoMoldeCodigo", molde}};
}

inline docstore::Map moldeDoc(const QString& codigo, const QString& nombre, const QString& estado = "In rack",
                              const QString& maquina = {}) {
    return docstore::Map{{"codigo", codigo}, {"nombre", nombre}, {"numeroMolde", ""}, {"estado", estado},
                         {"maquina", maquina}, {"rack", "R1"},   {"posicion", "3"}};
}

class Almacen : public kit::Pantallas {
public:
    enum class Zona { Tarjeta, Entrada, Salida };

protected:
    PantallaInventario* principal() const { return qobject_cast<PantallaInventario*>(arriba()); }
    PestanaMateriales* pestana() const { return arriba()->findChild<PestanaMateriales*>("pestanaMateriales"); }
    QStringList codigosListados() const {
        QStringList r;
        for (const auto& m : pestana()->modelo()->lista()) r << m->codigo;
        return r;
    }

    // A click on the card of that row of the list, where a person would click.
    void pulsarTarjeta(int fila, Zona zona) {
        QListView* v = pestana()->vista();
        const QModelIndex i = pestana()->modelo()->index(fila);
        // Scrolled first, since visualRect() gives viewport coordinates for the current scroll
        // position.
        v->scrollTo(i);
        const auto z = TarjetaMaterial::zonas(v->visualRect(i), pestana()->tarjeta()->puedeEditar, v->font());
        // The body of the card is cut by 100 px on the left and 260 on the right: a width of 800
        // leaves 440. A card of 360 px or less leaves no valid rectangle.
        const QRect r = zona == Zona::Entrada ? z.entrada : zona == Zona::Salida ? z.salida : z.caja.adjusted(100, 10, -260, -10);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
};

}  // namespace prueba
