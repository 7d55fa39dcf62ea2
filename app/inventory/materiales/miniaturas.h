#pragma once
// Photos drawn from their bytes once: the same bytes at the same size give the kept picture,
// so rebuilding a screen does not decode its photos again.
#include <QByteArray>
#include <QPixmap>
#include <QSize>

// Scaled to cover the size (cropped, not distorted), corners rounded.
QPixmap fotoCubriendo(const QByteArray& bytes, QSize tam, double radio);
// The whole photo scaled to fit inside the size, corners rounded. Null when the bytes are no image.
QPixmap fotoAjustada(const QByteArray& bytes, QSize caja, double radio);
