#pragma once
// Cards of label-and-value rows drawn rather than built from widgets, so a list of thousands
// (a material's movements, its usage history) costs one widget: an optional head line with a
// round badge, a title and a figure at the right; an optional photo across the card; the rows.
#include "ui/iconos.h"
#include "ui/imagen.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <optional>
#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <utility>
#include <vector>

struct TarjetaPintada {
    bool conCabeza = false;
    iconos::Tipo icono = iconos::Tipo::FlechaAbajo;
    QColor colorInsignia;
    QString titulo;
    QString derecha;
    QColor colorDerecha;
    std::optional<ui::Imagen> foto;  // 110 high, cropped to fill the width
    QString claveFoto;               // where the photo comes from (its drawing is kept under it)
    QList<std::pair<QString, QString>> filas;  // rows with an empty value are left out

    // What a screen reader reads for the card.
    QString texto() const;
};

namespace tarjetas {
inline constexpr int kSeparacion = 8;
int alto(const TarjetaPintada& t, int ancho, const QFont& fuente);
void pintar(QPainter& p, const QRect& r, const TarjetaPintada& t, const QFont& fuente);
}  // namespace tarjetas

// A column of cards in one widget, for a scrolling body: only the cards in view are drawn.
class ListaTarjetas final : public QWidget {
    Q_OBJECT
public:
    explicit ListaTarjetas(std::vector<TarjetaPintada> tarjetas, QWidget* parent = nullptr);
    int cantidad() const { return int(tarjetas_.size()); }
    const TarjetaPintada& tarjeta(int i) const { return tarjetas_[size_t(i)]; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The cards' heights at one width, kept while the width stays (layouts ask many times).
    const std::vector<int>& altos(int ancho) const;

    std::vector<TarjetaPintada> tarjetas_;
    mutable std::vector<int> altos_;
    mutable int anchoAltos_ = -1;
};

// The same cards as a list model and its delegate (a dialog's long list).
class ModeloTarjetas final : public QAbstractListModel {
public:
    explicit ModeloTarjetas(std::vector<TarjetaPintada> tarjetas, QObject* parent = nullptr);
    int rowCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    const TarjetaPintada& tarjeta(int fila) const { return tarjetas_[size_t(fila)]; }

private:
    std::vector<TarjetaPintada> tarjetas_;
};

class DelegadoTarjetas final : public QStyledItemDelegate {
public:
    // vista: the view whose width the cards take.
    DelegadoTarjetas(const ModeloTarjetas* modelo, QWidget* vista);
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    const ModeloTarjetas* modelo_;
    QWidget* vista_;
};
