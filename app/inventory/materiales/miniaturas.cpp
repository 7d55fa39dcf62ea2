#include "inventory/materiales/miniaturas.h"

#include <QImage>

QPixmap Miniaturas::de(const QString& clave, const Foto& foto, int lado, qreal dpr) {
    const int px = qRound(lado * dpr);
    auto it = cache_.find(clave);
    // A snapshot keeps the photo of a record it did not change: the same photo is no new image.
    if (it != cache_.end() && it->lado == px && it->foto == foto) return it->imagen;
    QPixmap pix;
    QImage img;
    if (img.loadFromData(foto.bytes())) {
        img = img.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        img = img.copy((img.width() - px) / 2, (img.height() - px) / 2, px, px);
        pix = QPixmap::fromImage(img);
        pix.setDevicePixelRatio(dpr);
    }
    ++decodificadas_;
    cache_.insert(clave, {foto, px, pix});
    return pix;
}

void Miniaturas::conservarSolo(const QSet<QString>& claves) {
    for (auto it = cache_.begin(); it != cache_.end();) it = claves.contains(it.key()) ? std::next(it) : cache_.erase(it);
}
