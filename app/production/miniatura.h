#pragma once
// The first photo of a machine or a mould as its card draws it: decoded once, cropped to fill a
// square, and kept under its record's key while the photo stays the same.
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include "core/modelo.h"

class MiniaturasPiso {
public:
    QPixmap de(const QString& clave, const Foto& foto, int lado, qreal dpr) {
        const int px = qRound(lado * dpr);
        auto it = cache_.find(clave);
        if (it != cache_.end() && it->lado == px && it->foto == foto) return it->imagen;
        QPixmap pix;
        QImage img;
        if (img.loadFromData(foto.bytes())) {
            img = img.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            pix = QPixmap::fromImage(img.copy((img.width() - px) / 2, (img.height() - px) / 2, px, px));
            pix.setDevicePixelRatio(dpr);
        }
        cache_.insert(clave, {foto, px, pix});
        return pix;
    }
    void conservarSolo(const QSet<QString>& claves) {
        for (auto it = cache_.begin(); it != cache_.end();) it = claves.contains(it.key()) ? std::next(it) : cache_.erase(it);
    }

private:
    struct Entrada {
        Foto foto;
        int lado = 0;
        QPixmap imagen;
    };
    QHash<QString, Entrada> cache_;
};
