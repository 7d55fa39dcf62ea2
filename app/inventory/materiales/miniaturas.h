#pragma once
// Photos drawn from their bytes once: the same bytes at the same size give the kept picture,
// so rebuilding a screen does not decode its photos again.
#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QWidget>

// Scaled to cover the size (cropped, not distorted), corners rounded.
QPixmap fotoCubriendo(const QByteArray& bytes, QSize tam, double radio);
// The whole photo scaled to fit inside the size, corners rounded. Null when the bytes are no image.
QPixmap fotoAjustada(const QByteArray& bytes, QSize caja, double radio);

// A photo that covers the widget's width at a fixed height, cropped to fill.
class FotoCubierta final : public QWidget {
public:
    FotoCubierta(QByteArray foto, int alto, double radio, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QByteArray foto_;
    double radio_;
};
