#pragma once
// The current-user chip of the app bars: amber, rounded ends, a person icon and the name.
#include <QWidget>

class ChipUsuario : public QWidget {
    Q_OBJECT
public:
    explicit ChipUsuario(const QString& nombre, QWidget* parent = nullptr);
    QString nombre() const { return nombre_; }
    // The name as drawn now (cut with an ellipsis when the chip is short of space).
    QString textoVisible() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont fuente() const;
    QString nombre_;
};

QWidget* chipUsuarioActual(const QString& nombre);
