/*
 * Decodes photo bytes into rounded pixmaps and keeps them in one cache shared by the whole
 * process. Both public functions go through conCache and differ only in how they scale and in the
 * mode letter of the key. FotoCubierta asks again on every paint and relies on the cache to make
 * that cheap.
 */
#include "inventory/materiales/miniaturas.h"

#include <QCache>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Pictures, not photos: a few hundred small pixmaps at most.
QCache<QString, QPixmap>& cache() {
    static QCache<QString, QPixmap> c(48 * 1024);  // in kB of pixels
    return c;
}

// The mode keeps a cropped and a fitted picture of the same bytes and size apart.
QString clave(const QByteArray& bytes, QSize tam, double radio, char modo) {
    return QStringLiteral("%1:%2:%3x%4:%5:%6")
        .arg(qHash(bytes))
        .arg(bytes.size())
        .arg(tam.width())
        .arg(tam.height())
        .arg(radio)
        .arg(QLatin1Char(modo));
}

double escala() { return qApp ? qApp->devicePixelRatio() : 1.0; }

QPixmap redondear(const QImage& img, double radio, double dpr) {
    QPixmap pm(img.size());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath camino;
    // The image is in device pixels, so the radius is scaled too: 8 at ratio 2 is 16 pixels.
    camino.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(img.size())), radio * dpr, radio * dpr);
    p.setClipPath(camino);
    p.drawImage(0, 0, img);
    p.end();
    // Set after painting; set earlier, it would scale the drawing as well.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

template <class Hacer>
QPixmap conCache(const QByteArray& bytes, QSize tam, double radio, char modo, Hacer hacer) {
    const QString k = clave(bytes, tam, radio, modo);
    if (QPixmap* p = cache().object(k)) return *p;
    QImage img;
    // Nothing is cached for bytes that do not decode, so they are tried again on the next call.
    if (bytes.isEmpty() || !img.loadFromData(bytes)) return {};
    const double dpr = escala();
    QPixmap r = redondear(hacer(img, QSize(qRound(tam.width() * dpr), qRound(tam.height() * dpr))), radio, dpr);
    // The cache owns its copy and may drop it at once, hence r is returned. A 400x300 picture
    // costs 468; a 10x10 one would cost 0 and is counted as 1.
    cache().insert(k, new QPixmap(r), std::max<qsizetype>(1, r.width() * r.height() * 4 / 1024));
    return r;
}

}  // namespace

QPixmap fotoCubriendo(const QByteArray& bytes, QSize tam, double radio) {
    return conCache(bytes, tam, radio, 'c', [](const QImage& img, QSize px) {
        const QImage e = img.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Cuts the middle: 400x300 into 100x100 scales to 133x100 and is copied from x = 16.
        return e.copy((e.width() - px.width()) / 2, (e.height() - px.height()) / 2, px.width(), px.height());
    });
}

QPixmap fotoAjustada(const QByteArray& bytes, QSize caja, double radio) {
    return conCache(bytes, caja, radio, 'a', [](const QImage& img, QSize px) {
        return img.scaled(px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

FotoCubierta::FotoCubierta(QByteArray foto, int alto, double radio, QWidget* parent)
    : QWidget(parent), foto_(std::move(foto)), radio_(radio) {
    setFixedHeight(alto);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FotoCubierta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), fotoCubriendo(foto_, size(), radio_));
}
