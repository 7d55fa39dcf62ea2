#pragma once
// The orders tab: the search, the state chips with their counts over every order, "New order" for
// the editing roles, and the list of order cards (a model over the filtered orders, changed by
// rows). Kept with the main screen, it keeps its search and filter as long as the screen lives;
// the flows it starts (an order's detail, the new order) belong to the main screen.
#include <QPointer>
#include <memory>

#include "production/pestana_cartas.h"
#include "production/reglas/lista_ordenes.h"

class QLineEdit;


class ModeloOrdenes : public ui::PorFilas<QAbstractListModel> {
public:
    using ui::PorFilas<QAbstractListModel>::PorFilas;
    void poner(ListaOrdenes lista) { cambiarFilas(lista_, std::move(lista), [](const auto&, const auto&) { return false; }); }
    const ListaOrdenes& lista() const { return lista_; }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(lista_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    ListaOrdenes lista_;
};

class PestanaOrdenes : public PestanaCartas {
    Q_OBJECT
public:
    // pantalla: the main screen, which the flows belong to; usuario: the signed-in user.
    PestanaOrdenes(QWidget* pantalla, std::shared_ptr<Usuario> usuario);

    static bool puedeEditar(const QString& rol);
    void refrescar() override;
    // The orders to show: those of listaOrdenes, in its order, that pass the filter and the search.
    ListaOrdenes filtradas();

    QLineEdit* busqueda() const { return busqueda_; }
    ui::FilaChips* chips() const { return chips_; }
    ModeloOrdenes* modelo() const { return modelo_; }
    const QString& filtro() const { return filtro_; }

private:
    void mostrarLista();
    void abrirOrden(std::shared_ptr<OrdenProduccion> o);

    QPointer<QWidget> pantalla_;
    std::shared_ptr<Usuario> usuario_;
    QString filtro_;
    BusquedaOrdenes buscador_;
    QLineEdit* busqueda_;
    ui::FilaChips* chips_;
    ModeloOrdenes* modelo_;
};
