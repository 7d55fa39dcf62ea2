/*
 * Turns a picked image into bytes that one photo document can hold. elegirImagenFoto gets the
 * bytes and reports a refusal; fotoParaGuardar passes them to fotoGuardable and gives the notice
 * when nothing fits. Bytes within the limit skip decoding, so they are not checked to be an image.
 */
#include "inventory/materiales/foto_guardable.h"

#include "core/nube.h"
#include "core/textos.h"
#include "files/files.h"
#include "inventory/inventario.h"
#include "ui/avisos.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {
// At 950,000 characters the limit is 712,500 bytes: 237,500 groups of 3, each 4 characters. One
// byte more needs 950,004.
bool cabe(qsizetype bytes) { return largoBase64(bytes) <= Nube::kMaxBase64; }

QByteArray jpeg(const QImage& img, int calidad) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", calidad);
    return out;
}

// JPEG has no transparency: what was transparent becomes white, not black.
QImage sobreBlanco(const QImage& img) {
    if (!img.hasAlphaChannel()) return img.convertToFormat(QImage::Format_RGB32);
    QImage r(img.size(), QImage::Format_RGB32);
    r.fill(Qt::white);
    QPainter p(&r);
    p.drawImage(0, 0, img);
    return r;
}
}  // namespace

std::optional<QByteArray> fotoGuardable(const QByteArray& bytes) {
    if (cabe(bytes.size())) return bytes;
    QImage img;
    if (!img.loadFromData(bytes) || img.isNull()) return std::nullopt;
    img = sobreBlanco(img);
    constexpr int kAnchoMinimo = 160;
    // A 1280 px image tries 1280, 960, 720, 540, 405, 303, 227, 170 and 127. The width is tested
    // after encoding, so the last try may be below kAnchoMinimo.
    for (int ancho = std::min(img.width(), 1280);; ancho = ancho * 3 / 4) {
        // Scaled from the full image each time, so losses do not add up; a narrower image is never
        // enlarged.
        const QImage escalada = ancho < img.width() ? img.scaledToWidth(ancho, Qt::SmoothTransformation) : img;
        for (int calidad : {70, 55, 40}) {
            QByteArray b = jpeg(escalada, calidad);
            // A failed encode gives empty bytes, which would pass cabe.
            if (!b.isEmpty() && cabe(b.size())) return b;
        }
        if (ancho <= kAnchoMinimo) break;
    }
    return std::nullopt;
}

QString mensajeFotoRechazada(const QString& codigo) {
    if (codigo == QLatin1String(files::kImageTooLarge) || codigo == QLatin1String(files::kTooLarge))
        return ::tr(QStringLiteral("The picture is too large"), QStringLiteral("La imagen es demasiado grande"));
    if (codigo == QLatin1String(files::kUnreadable))
        return ::tr(QStringLiteral("That file could not be read"), QStringLiteral("No se pudo leer ese archivo"));
    return ::tr(QStringLiteral("That file is not a picture"), QStringLiteral("Ese archivo no es una imagen"));
}

QCoro::Task<std::optional<QByteArray>> elegirImagenFoto(QWidget* contexto) {
    const files::PickResult r = co_await files::pickImage(78, 1280, contexto);
    if (!r.error.isEmpty()) Avisos::mostrar(mensajeFotoRechazada(r.errorCode), Avisos::Tono::Error);
    // Cancelling gives no file and no error, so it ends without a notice.
    if (!r.file) co_return std::nullopt;
    co_return r.file->bytes;
}

std::optional<Foto> fotoParaGuardar(const QByteArray& bytes) {
    const auto foto = fotoGuardable(bytes);
    if (!foto)
        Avisos::mostrar(::tr("The photo is too large to store", "La foto es demasiado grande para guardarse"),
                        Avisos::Tono::Error);
    return foto ? std::optional<Foto>(*foto) : std::nullopt;
}
