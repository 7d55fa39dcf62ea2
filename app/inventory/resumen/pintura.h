#pragma once
// Painting of the summary and by-machine rows: cards drawn by their delegates.
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace pintura {

// The rounded card background.
void fondoTarjeta(QPainter* p, const QRect& r);
// A coral warning triangle in the square r.
void aviso(QPainter* p, const QRectF& r);
// A card with the warning in front, a title and a subtitle.
void tarjetaConAviso(QPainter* p, const QRect& r, const QString& titulo, const QString& subtitulo);
// A circular avatar: the photo cropped to fill, or a white machine icon on a dark navy disc.
void avatarMaquina(QPainter* p, const QRect& r, const QPixmap& foto);

}  // namespace pintura
