#pragma once
// Rows of a title and a subtitle line, drawn by a delegate: an optional icon in front and an
// optional coral check mark at the end (the pickers, the replenishment reminder).
#include "ui/iconos.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

struct Fila {
    QString titulo, subtitulo;
    bool marca = false;
    std::optional<iconos::Tipo> icono;
    QColor colorIcono;
};

class ModeloFilas final : public QAbstractListModel {
public:
    enum { Subtitulo = Qt::UserRole + 1, Marca };
    using QAbstractListModel::QAbstractListModel;
    void poner(QList<Fila> filas);
    const Fila& fila(int i) const { return filas_[i]; }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    QList<Fila> filas_;
};

class DelegadoFilas final : public QStyledItemDelegate {
public:
    explicit DelegadoFilas(const ModeloFilas* modelo, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), modelo_(modelo) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    const ModeloFilas* modelo_;
};
