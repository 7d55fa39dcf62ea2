#pragma once
// What the two printout screens share: a white sheet of paper in a scrolling body, its grey
// banner and its labelled field rows.
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

#include "pdf/pdf.h"

class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace papel {

// The style sheet of a screen that shows paper (the screen's object name scopes it).
QString estilo(const QString& pantalla);
// A white sheet in a scroll area; its layout, top to bottom, is *contenido.
QScrollArea* hoja(QVBoxLayout** contenido);
// The grey band with the plant's name over the subtitle.
QWidget* banner(const QString& subtitulo);
// The bold label in a column `ancho` wide (it wraps when longer) and the value on one line over
// a thin rule, bottoms aligned. The value label's object name is "valorCampo", its property
// "campo" the label.
QWidget* campo(const QString& etiqueta, const QString& valor, int ancho);

// Lines of fields side by side, each field's label and value in a column of its own, so that the
// fields of one column line up from line to line.
struct Campo {
    QString etiqueta;
    QString valor;
    int ancho;
};
QGridLayout* lineas(const QList<QList<Campo>>& campos);

// Opens the print dialog for the document that hacer lays out when the print service asks for
// it (the page format the dialog proposes is not used), under the job name given; completes when
// the dialog is done. A failure of the print service is not reported.
QCoro::Task<> imprimir(std::function<pdf::Document()> hacer, QString titulo, QString trabajo);

}  // namespace papel
