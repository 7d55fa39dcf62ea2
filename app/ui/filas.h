#pragma once
// Short lists of rows of up to three lines with a thumbnail (the stock out's machines and moulds,
// the pickers): a model painted by one delegate, so a floor of thousands of moulds filters at
// every keystroke without a widget per row.
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "ui/miniaturas.h"

struct FilaLista {
    QString clave;           // the photo's key
    ui::Imagen foto;         // the first photo, when the row has an image
    bool conImagen = false;  // a photo, or the machine icon without one
    QString titulo, linea1, linea2;
    bool alerta = false;    // linea2 in accent red
    bool marca = false;     // the check mark at the end
};

class ModeloFilas : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void poner(QList<FilaLista> filas);
    const QList<FilaLista>& filas() const { return filas_; }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    QList<FilaLista> filas_;
};

class DelegadoFilas : public QStyledItemDelegate {
public:
    explicit DelegadoFilas(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    mutable Miniaturas miniaturas_;
};

// A list view of such rows, named for screen readers and tests.
QListView* vistaFilas(QWidget* padre, const QString& nombre, const QString& accesible, ModeloFilas* modelo);
