#pragma once
// A layout that lays its items in rows, left to right, wrapping onto the next row when the
// width runs out (chips, cards, buttons of varying width).
#include <QLayout>
#include <QList>

class DisposicionFlujo : public QLayout {
public:
    explicit DisposicionFlujo(QWidget* parent = nullptr, int espacioH = 8, int espacioV = 8);
    ~DisposicionFlujo() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return colocar(QRect(0, 0, ancho, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& r) override;

private:
    int colocar(const QRect& r, bool aplicar) const;
    QList<QLayoutItem*> items_;
    int espacioH_, espacioV_;
};
