#include "ui/miniaturas.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

QPixmap Miniaturas::de(const QString& clave, const ui::Imagen& foto, int lado, qreal dpr) {
    const int px = qRound(lado * dpr);
    auto it = cache_.find(clave);
    // A snapshot keeps the photo of a record it did not change: the same photo is no new image.
    if (it != cache_.end() && it->lado == px && it->foto == foto) return it->imagen;
    QPixmap pix;
    QByteArray bytes = foto.bytes();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader lector(&buf);
    // Read straight at the size shown: a JPEG then decodes a fraction of its pixels.
    if (const QSize tam = lector.size(); tam.isValid())
        lector.setScaledSize(tam.scaled(px, px, Qt::KeepAspectRatioByExpanding));
    QImage img = lector.read();
    if (!img.isNull()) {
        if (img.width() != px && img.height() != px)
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
