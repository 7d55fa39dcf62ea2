#pragma once
// The materials tab: the search field over a list of material cards. The list is a model over
// the filtered materials painted by the card delegate, changed by rows, so a snapshot of
// thousands of materials refreshes in one frame; the tab itself lives as long as the main screen,
// so the search field keeps its text, focus and cursor and the list its scroll position through
// every change.
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/listas.h"
#include "ui/miniaturas.h"
#include "ui/cartas.h"
#include "ui/lista.h"
#include "ui/pestana.h"

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListView;

class ModeloMateriales : public ui::PorFilas<QAbstractListModel> {
public:
    enum { RolMaterial = Qt::UserRole + 1 };
    using ui::PorFilas<QAbstractListModel>::PorFilas;
    // The list shown from now on, taken by rows; true when it has fewer rows than before.
    bool poner(ListaMateriales lista);
    const ListaMateriales& lista() const { return lista_; }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(lista_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    ListaMateriales lista_;
};

// The material card, painted: photo, full name with the low-stock badge, code and location, lot,
// stock, and the Stock In / Stock Out buttons for users who may edit materials, which the
// keyboard and screen readers reach as buttons (ui::DelegadoCartas).
class TarjetaMaterial : public ui::DelegadoCartas {
public:
    TarjetaMaterial(bool puedeEditar, Miniaturas* miniaturas, QAbstractItemView* vista);

    static constexpr int kFoto = 74;
    static constexpr int kAlto = 108;        // a card and the space under it, at the least
    static constexpr int kPieUltima = 88;    // room under the last card for the floating button
    // A card and the space under it at this font: its lines one under the other, each as high as
    // its face measures at the screen's scale, so that none touches the next.
    static int altoTarjeta(const QFont& base);
    // Where the parts of a card lie in its row: the box, the photo, the buttons; the top of each
    // line of text and the row of the stock (with the buttons).
    struct Zonas {
        QRect caja, foto, entrada, salida;
        int yTitulo = 0, yCodigo = 0, yLote = 0;
        QRect filaStock;
    };
    static Zonas zonas(const QRect& fila, bool puedeEditar, const QFont& base);

    bool puedeEditar;
    std::function<void(std::shared_ptr<MaterialAlmacen>)> alTocar, alEntrada, alSalida;

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QRect caja(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QList<ui::BotonPintado> botones(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void pulsar(const QModelIndex& i, int boton) override;
    bool tocar(const QModelIndex& i) override;

private:
    Miniaturas* miniaturas_;
};

class PestanaMateriales : public ui::Pestana {
    Q_OBJECT
public:
    // filtrados: the materials to list now.
    PestanaMateriales(bool puedeEditar, const QString& busqueda, std::function<ListaMateriales()> filtrados,
                      QWidget* parent = nullptr);

    // The list shown from now on; the scroll position stays where it was.
    void mostrar(ListaMateriales filtrados);
    void refrescar() override { mostrar(filtrados_()); }

    QLineEdit* busqueda() const { return busqueda_; }
    QListView* vista() const { return vista_; }
    ModeloMateriales* modelo() const { return modelo_; }
    TarjetaMaterial* tarjeta() const { return tarjeta_; }
    Miniaturas& miniaturas() { return miniaturas_; }

signals:
    void busquedaCambiada(const QString& texto);

private:
    std::function<ListaMateriales()> filtrados_;
    QLineEdit* busqueda_;
    QListView* vista_;
    QLabel* vacio_;
    ModeloMateriales* modelo_;
    TarjetaMaterial* tarjeta_;
    Miniaturas miniaturas_;
};
