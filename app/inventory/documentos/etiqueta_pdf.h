#pragma once
// The dryer label as a document: one page of 306 x 520 pt.
#include <QByteArray>

#include "pdf/pdf.h"

class MaterialAlmacen;

pdf::Document documentoEtiqueta(const MaterialAlmacen& m);
// The label's PDF bytes (needs a QGuiApplication for the fonts).
QByteArray pdfEtiqueta(const MaterialAlmacen& m);
