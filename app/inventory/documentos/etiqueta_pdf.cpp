/*
 * Builds a material's label as a tree of pdf blocks and saves it to bytes. documentoEtiqueta
 * stacks a blue header, a red stripe and the material's details inside one bordered frame on a
 * single page, and pdfEtiqueta serialises that document. The helpers share nothing but the
 * constants above them, and each call builds the whole tree anew.
 */
#include "inventory/documentos/etiqueta_pdf.h"

#include "core/formato.h"
#include "core/modelo.h"

namespace {
const QColor kAzul(21, 71, 148);
const QColor kRojo(200, 30, 40);
const QColor kTexto(0x21, 0x21, 0x21);
const QColor kBorde(0x61, 0x61, 0x61);
const QColor kBlanco(255, 255, 255);

constexpr double kAncho = 306, kAlto = 520, kMargen = 18;
// The lines each text may take: with all of them full the label still shows its drying
// temperature, location and stock; a longer text ends with "…".
constexpr int kLineasNombre = 4, kLineasGrado = 2, kLineasLote = 1, kLineasUbicacion = 2;

pdf::TextStyle estilo(double puntos, bool negrita, QColor color) {
    return pdf::style(puntos, negrita).withColor(color);
}

pdf::BlockPtr linea(const QString& texto, double puntos, bool negrita = false, int lineas = 0) {
    return pdf::text(texto, estilo(puntos, negrita, kTexto).withMaxLines(lineas), pdf::Align::Center);
}

pdf::BlockPtr encabezado(const QByteArray& logoBytes) {
    pdf::BoxStyle marcoLogo;
    marcoLogo.fill = kBlanco;
    marcoLogo.radius = pdf::Corners::all(8);
    marcoLogo.padding = pdf::Margins{12, 6, 12, 6};
    auto logo = pdf::box(pdf::image(logoBytes, pdf::ImageFit{-1, 40}), marcoLogo);
    auto firma = pdf::text(QStringLiteral("CORVANE GROUP"), estilo(12, true, kBlanco).withSpacing(1), pdf::Align::Center);

    pdf::BoxStyle s;
    s.fill = kAzul;
    // Only the top corners are rounded, with the same radius as the frame around the label,
    // because the red stripe continues straight below.
    s.radius = pdf::Corners::top(10);
    s.padding = pdf::Margins::all(12);
    return pdf::box(pdf::column({logo, pdf::spacer(6), firma}, pdf::Cross::Center), s);
}

// The block inside is empty, so the stripe owes its thickness to the fixed height.
pdf::BlockPtr franja() {
    pdf::BoxStyle s;
    s.fill = kRojo;
    s.height = 4;
    return pdf::box(pdf::spacer(0), s);
}

pdf::BlockPtr cajaTemperatura(double t) {
    pdf::BoxStyle s;
    s.fill = kRojo;
    s.radius = pdf::Corners::all(8);
    s.padding = pdf::Margins{16, 10, 16, 10};
    return pdf::box(pdf::text(QStringLiteral("DRYING TEMP: ") + fmtNum(t) + QStringLiteral(" F"), estilo(19, true, kBlanco),
                              pdf::Align::Center),
                    s);
}

pdf::BlockPtr cuerpo(const MaterialAlmacen& m) {
    std::vector<pdf::BlockPtr> l;
    l.push_back(linea(m.nombre, 30, true, kLineasNombre));
    // An empty grade or batch leaves out its whole line. Location and stock are printed
    // regardless, so an empty location still shows its caption.
    if (!m.grado.isEmpty()) l.push_back(linea(m.grado, 19, false, kLineasGrado));
    l.push_back(pdf::spacer(12));
    if (!m.lote.isEmpty()) l.push_back(linea(QStringLiteral("BATCH: ") + m.lote, 15, false, kLineasLote));
    // Tests whether a temperature is present, not its value: a stored 0 still gets its box. The
    // gap above the box belongs to this branch, so without a temperature only the 14 points before
    // the location remain.
    if (m.tempSecado) {
        l.push_back(pdf::spacer(14));
        l.push_back(cajaTemperatura(*m.tempSecado));
    }
    l.push_back(pdf::spacer(14));
    l.push_back(linea(QStringLiteral("LOCATION: ") + m.ubicacion, 15, false, kLineasUbicacion));
    l.push_back(linea(QStringLiteral("STOCK: ") + fmtNum(m.cantidad) + QStringLiteral(" lb"), 15));
    return pdf::pad(pdf::column(std::move(l), pdf::Cross::Center), pdf::Margins::all(18));
}
}  // namespace

pdf::Document documentoEtiqueta(const MaterialAlmacen& m, const QByteArray& logo) {
    pdf::BoxStyle marco;
    marco.fill = kBlanco;
    marco.borderWidth = 1;
    marco.borderColor = kBorde;
    marco.radius = pdf::Corners::all(10);
    // Fills the page between its margins, 520 - 2 * 18 = 484 points, so the frame's height does
    // not depend on how much text the material has.
    marco.height = kAlto - 2 * kMargen;
    pdf::Document doc;
    doc.addPage(pdf::PageFormat::custom(kAncho, kAlto, kMargen),
                pdf::box(pdf::column({encabezado(logo), franja(), cuerpo(m)}), marco));
    return doc;
}

QByteArray pdfEtiqueta(const MaterialAlmacen& m, const QByteArray& logo) { return documentoEtiqueta(m, logo).save(); }
