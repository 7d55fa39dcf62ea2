// Writes the dryer label of two sample materials to PDF files in the given folder.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "core/modelo.h"
#include "core/imagenes.h"
#include "inventory/documentos/etiqueta_pdf.h"

namespace {
// The file is closed, and its buffer written out, when f goes out of scope.
void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write(datos);
}
}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts can be used.
    QApplication a(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(dir);
    // One label has the optional fields filled in; the other below leaves them unset, with a
    // quantity of 0, to show the layout at both extremes.
    MaterialAlmacen completo("M001", "POLYPROPYLENE", 1250.5, "2026-01-01");
    completo.grado = "H5 NATURAL";
    completo.lote = "L-2207";
    completo.tempSecado = 175.5;
    completo.ubicacion = "Rack 4";
    escribir(dir + "/etiqueta_completa.pdf", pdfEtiqueta(completo, logoBytes()));
    MaterialAlmacen corto("M002", "ABS", 0, "2026-01-01");
    escribir(dir + "/etiqueta_minima.pdf", pdfEtiqueta(corto, logoBytes()));
    return 0;
}
