#pragma once
// The card of a record list with a state: a square picture at the left (a photo cropped to fill,
// or an icon on the placeholder's gradient), a bold title over lines of text, and chips at the
// right, top to bottom; the first chip may be a button. A row may be a section's header instead
// (a bold line). Cards are as high as their lines; the keyboard and screen readers reach a chip
// that is a button as the kit's painted cards give them (ui::DelegadoCartas).
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/cartas.h"
#include "ui/iconos.h"

namespace ui {

struct ChipCarta {
    QString texto;
    QColor fondo;
};

struct DatosCarta {
    QString cabecera;         // not empty: the row is a section's header with this text
    bool conImagen = false;   // the square at the left
    QPixmap foto;             // drawn when not null, else the placeholder with the icon
    iconos::Tipo icono = iconos::Tipo::Imagen;
    QString titulo;
    QStringList lineas;
    QColor colorLineas;       // invalid: the card's light grey
    QList<ChipCarta> chips;
    bool chipEsBoton = false;  // the first chip is pressed, with this name for screen readers
    QString nombreBoton;
};

class DelegadoCartaChips : public DelegadoCartas {
public:
    static constexpr int kImagen = 52;
    using Datos = std::function<DatosCarta(const QModelIndex&)>;
    // datos: what the row shows, asked when it is measured and drawn.
    DelegadoCartaChips(QAbstractItemView* vista, Datos datos);

    // A tap (or Enter) on a card, and a press of its chip button.
    std::function<void(const QModelIndex&)> alTocar, alPulsarChip;
    // Room left below the last row (a floating button over the list).
    int pieUltima = 0;
    // Every card as high as one of that many lines (0: as its own lines): a long list of such
    // cards is laid out without measuring each (QListView::setUniformItemSizes).
    int lineasFijas = 0;

    // Where a card's parts lie in its row.
    struct Zonas {
        QRect caja, imagen, texto;
        QList<QRect> chips;
    };
    Zonas zonas(const QRect& fila, const DatosCarta& d, const QFont& base) const;
    int alto(const DatosCarta& d, const QFont& base) const;

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QRect caja(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QList<BotonPintado> botones(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void pulsar(const QModelIndex& i, int boton) override;
    bool tocar(const QModelIndex& i) override;

private:
    Datos datos_;
};

}  // namespace ui
