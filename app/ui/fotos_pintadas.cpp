/*
 * Turns photo bytes into rounded pixmaps at the screen's pixel density and keeps the results in
 * one process-wide cache. Both public functions go through conCache() and differ in the scaling
 * step they hand it and in the mode letter in the key. The cache has no lock and holds pixmaps, so
 * it belongs to the GUI thread.
 */
#include "ui/fotos_pintadas.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Entrada {
    // Kept beside the result to tell whether the photo under the key has changed.
    ui::Imagen foto;
    QPixmap imagen;
};

// A few hundred small pictures at most; emptied when it grows past that.
QHash<QString, Entrada>& cache() {
    static QHash<QString, Entrada> c;
    return c;
}
constexpr qsizetype kMaximo = 400;

double escala() { return qApp ? qApp->devicePixelRatio() : 1.0; }

QPixmap redondear(const QImage& img, double radio, double dpr) {
    QPixmap pm(img.size());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath camino;
    camino.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(img.size())), radio * dpr, radio * dpr);
    p.setClipPath(camino);
    p.drawImage(0, 0, img);
    p.end();
    // Set after painting: set earlier, the painter would work in logical units and the radius,
    // already multiplied by dpr, would be scaled twice.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

template <class Hacer>
QPixmap conCache(const QString& clave, const ui::Imagen& foto, QSize tam, double radio, char modo, Hacer hacer) {
    const QString k = QStringLiteral("%1|%2|%3x%4|%5").arg(clave).arg(QLatin1Char(modo)).arg(tam.width()).arg(tam.height()).arg(radio);
    auto it = cache().constFind(k);
    // A changed photo falls through and its new picture replaces the old one under the same key.
    if (it != cache().constEnd() && it->foto == foto) return it->imagen;
    QImage img;
    QPixmap r;
    if (img.loadFromData(foto.bytes())) {
        const double dpr = escala();
        r = redondear(hacer(img, QSize(qRound(tam.width() * dpr), qRound(tam.height() * dpr))), radio, dpr);
    }
    if (cache().size() >= kMaximo) cache().clear();
    // Bytes that do not decode are stored too, as a null pixmap, so they are not tried again at
    // every repaint.
    cache().insert(k, {foto, r});
    return r;
}

}  // namespace

QPixmap fotoCubriendo(const QString& clave, const ui::Imagen& foto, QSize tam, double radio) {
    return conCache(clave, foto, tam, radio, 'c', [](const QImage& img, QSize px) {
        // Scales until both sides reach the target, then crops the middle: 400 x 200 into 100 x
        // 100 becomes 200 x 100, cut from x = 50.
        const QImage e = img.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return e.copy((e.width() - px.width()) / 2, (e.height() - px.height()) / 2, px.width(), px.height());
    });
}

QPixmap fotoAjustada(const QString& clave, const ui::Imagen& foto, QSize caja, double radio) {
    return conCache(clave, foto, caja, radio, 'a', [](const QImage& img, QSize px) {
        return img.scaled(px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

FotoCubierta::FotoCubierta(QString clave, ui::Imagen foto, int alto, double radio, QWidget* parent)
    : QWidget(parent), clave_(std::move(clave)), foto_(std::move(foto)), radio_(radio) {
    setFixedHeight(alto);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FotoCubierta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The size is part of the key, so a new width prepares the picture again; a null pixmap draws
    // nothing.
    p.drawPixmap(rect(), fotoCubriendo(clave_, foto_, size(), radio_));
}
