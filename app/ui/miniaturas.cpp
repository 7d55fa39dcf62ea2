/*
 * Turns encoded images into square thumbnails, one cached per key; bytes that fail to decode are
 * cached as a null pixmap, so they are not tried again.
 */
#include "ui/miniaturas.h"

#include <QImage>

namespace ui {

QPixmap Miniaturas::de(const QString& clave, const QByteArray& bytes, int lado, qreal dpr) {
    if (bytes.isEmpty()) return {};
    const int px = qRound(lado * dpr);
    auto it = cache_.find(clave);
    // Snapshots carry the same bytes over: the pointer is compared first, to spare reading them.
    if (it != cache_.end() && it->lado == px && (it->bytes.constData() == bytes.constData() || it->bytes == bytes)) {
        // Keeps the caller's buffer, so the next call with it matches by pointer.
        it->bytes = bytes;
        return it->imagen;
    }
    QPixmap pix;
    QImage img;
    if (img.loadFromData(bytes)) {
        img = img.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Crops the middle: for px 80, a 200 x 100 image becomes 160 x 80 and is cut from x 40.
        img = img.copy((img.width() - px) / 2, (img.height() - px) / 2, px, px);
        pix = QPixmap::fromImage(img);
        pix.setDevicePixelRatio(dpr);
    }
    ++decodificadas_;
    cache_.insert(clave, {bytes, px, pix});
    return pix;
}

void Miniaturas::conservarSolo(const QSet<QString>& claves) {
    for (auto it = cache_.begin(); it != cache_.end();) it = claves.contains(it.key()) ? std::next(it) : cache_.erase(it);
}

}  // namespace ui
