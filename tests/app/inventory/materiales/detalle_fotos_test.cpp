// A photo fitted to the store's limit: small ones unchanged, large ones re-encoded smaller.
#include "core/nube.h"
#include "core/textos.h"
#include "files/files.h"
#include "inventory/materiales/foto_guardable.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Fills the picture with pseudo-random colours, which PNG can hardly compress, so the file stays
// above the store's limit. The fixed seed gives the same pixels on each run.
QByteArray ruidoPng(int ancho, int alto) {
    QImage img(ancho, alto, QImage::Format_ARGB32);
    QRandomGenerator g(7);
    for (int y = 0; y < alto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < ancho; ++x) fila[x] = g.generate() | 0xFF000000u;
    }
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

TEST(FotoGuardable, ElLimiteEsElDelDocumento) {
    // Base64 writes four characters for each started group of three bytes: 712,500 / 3 = 237,500
    // groups give 950,000, and one more byte opens a new group and adds four.
    EXPECT_EQ(largoBase64(712'500), 950'000);
    EXPECT_EQ(largoBase64(712'501), 950'004);
    const QByteArray justo(712'500, 'x');
    EXPECT_EQ(fotoGuardable(justo), justo);  // fits: unchanged, even when it is no image
    EXPECT_FALSE(fotoGuardable(QByteArray(712'501, 'x')).has_value());
}

TEST(FotoGuardable, UnaFotoGrandeSeReduceHastaCaber) {
    const QByteArray grande = ruidoPng(1600, 1200);
    // Checks the test's own input: a picture that already fitted would come back unchanged and
    // show nothing about shrinking.
    ASSERT_GT(largoBase64(grande.size()), Nube::kMaxBase64);
    const auto r = fotoGuardable(grande);
    ASSERT_TRUE(r.has_value());
    EXPECT_LE(r->toBase64().size(), Nube::kMaxBase64);
    QImage img;
    ASSERT_TRUE(img.loadFromData(*r, "JPEG"));
    EXPECT_LE(img.width(), 1280);
    // 1600 / 1200 is 1.333; the tolerance covers width and height being rounded to whole pixels.
    EXPECT_NEAR(double(img.width()) / img.height(), 1600.0 / 1200.0, 0.02);
}

TEST(FotoGuardable, UnaFotoRechazadaDiceElPorQueEnSuIdioma) {
    struct Caso {
        const char* codigo;
        const char* en;
        const char* es;
    };
    const Caso casos[] = {
        {files::kNotAnImage, "That file is not a picture", "Ese archivo no es una imagen"},
        {files::kNotRegular, "That file is not a picture", "Ese archivo no es una imagen"},
        {files::kImageTooLarge, "The picture is too large", "La imagen es demasiado grande"},
        {files::kTooLarge, "The picture is too large", "La imagen es demasiado grande"},
        {files::kUnreadable, "That file could not be read", "No se pudo leer ese archivo"},
    };
    for (const Caso& c : casos) {
        // The message follows the language in force at the moment of the call, so the language is
        // set before each lookup.
        idiomaActual = QStringLiteral("en");
        EXPECT_EQ(mensajeFotoRechazada(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.en)) << c.codigo;
        idiomaActual = QStringLiteral("es");
        EXPECT_EQ(mensajeFotoRechazada(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.es)) << c.codigo;
    }
    // idiomaActual is global and outlives the test, so English is put back for whatever runs next.
    idiomaActual = QStringLiteral("en");
}

}  // namespace
