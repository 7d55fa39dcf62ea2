#pragma once
// Photo thumbnails: each decoded once and kept while the photo under its key is the same, so
// lists repaint and rebuild without decoding again.
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>

#include "ui/imagen.h"

class Miniaturas {
public:
    // The photo cropped to fill a lado x lado square (lado * dpr device pixels); null for a photo
    // without bytes or bytes that are no image.
    QPixmap de(const QString& clave, const ui::Imagen& foto, int lado, qreal dpr);
    // Forgets every key that is not in the set.
    void conservarSolo(const QSet<QString>& claves);
    int decodificadas() const { return decodificadas_; }
    qsizetype tamano() const { return cache_.size(); }

private:
    struct Entrada {
        ui::Imagen foto;
        int lado = 0;
        QPixmap imagen;
    };
    QHash<QString, Entrada> cache_;
    int decodificadas_ = 0;
};
