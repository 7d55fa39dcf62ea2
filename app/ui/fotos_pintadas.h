#pragma once
// Photos drawn at a size: each decoded once and kept, under the caller's key, while the photo
// under that key stays the same (a snapshot keeps the photo of a record it did not change), so
// rebuilding a screen does not decode its photos again.
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/imagen.h"

// clave names the photo's place ("mat:PP-H5:0"); the size and the corners are part of the key.
// Scaled to cover the size (cropped, not distorted), corners rounded.
QPixmap fotoCubriendo(const QString& clave, const ui::Imagen& foto, QSize tam, double radio);
// The whole photo scaled to fit inside the size, corners rounded. Null when the bytes are no image.
QPixmap fotoAjustada(const QString& clave, const ui::Imagen& foto, QSize caja, double radio);

// A photo that covers the widget's width at a fixed height, cropped to fill.
class FotoCubierta final : public QWidget {
public:
    FotoCubierta(QString clave, ui::Imagen foto, int alto, double radio, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString clave_;
    ui::Imagen foto_;
    double radio_;
};
