#pragma once
// The dryer label as a document: one page of 306 x 520 pt.
#include <QByteArray>

#include "pdf/pdf.h"

class MaterialAlmacen;

// logo: the company logo's image bytes, drawn in the header.
pdf::Document documentoEtiqueta(const MaterialAlmacen& m, const QByteArray& logo);
// The label's PDF bytes (needs a QGuiApplication for the fonts).
QByteArray pdfEtiqueta(const MaterialAlmacen& m, const QByteArray& logo);
