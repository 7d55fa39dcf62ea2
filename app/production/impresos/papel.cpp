/*
 * Builds the paper look of the printout screens and passes their documents to the print dialog.
 * The widgets carry fixed object names, and the style sheet finds them by those names under the
 * screen's own, so a name changed in one place must change in the other. Field rows come in two
 * forms, a single row or a grid of several fields per line, and both use the same label and value
 * widgets. Widgets are returned without a parent, so the caller has to put them in a layout or
 * under a widget that takes ownership.
 */
#include "production/impresos/papel.h"

#include "core/pantallas/imprimir.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace papel {

namespace {

// A field's label: its column's width, or its longest word's where that is wider, so that a
// label wraps between words and never cuts one. Measured once the screen's style gives its font.
class EtiquetaCampo final : public QLabel {
public:
    EtiquetaCampo(const QString& texto, int ancho, QWidget* parent) : QLabel(texto, parent), ancho_(ancho) {
        setObjectName(QStringLiteral("etiquetaCampo"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setFixedWidth(ancho);
    }

protected:
    // The font is known at Polish and may change later, so the width is measured again on both
    // events. With a column of 140 and a longest word of 150 pixels the label becomes 152 wide;
    // with shorter words, or an empty label, it stays at 140.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Polish || e->type() == QEvent::FontChange) {
            int w = ancho_;
            for (const QString& palabra : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w = std::max(w, fontMetrics().horizontalAdvance(palabra) + 2);
            setFixedWidth(w);
        }
        return QLabel::event(e);
    }

private:
    int ancho_;
};

}  // namespace

// Puts the screen's object name in place of %1 and leaves the @ colour names in the text for
// whoever applies the style.
QString estilo(const QString& pantalla) {
    return QStringLiteral(R"(
#%1 QScrollArea, #%1 QWidget#papel { background: @blanco; }
#%1 QWidget#papel QLabel { color: @negro/0.87; }
#%1 QWidget#bannerPapel { background: @negro/0.26; }
#%1 QLabel#plantaPapel { font-size: 16px; font-weight: 700; letter-spacing: 0.5px; }
#%1 QLabel#subtituloPapel { font-size: 12px; font-weight: 700; }
#%1 QLabel#etiquetaCampo { font-size: 11px; font-weight: 700; }
#%1 QLabel#valorCampo { font-size: 13px; padding-bottom: 2px; border-bottom: 1px solid @negro/0.38; }
)")
        .arg(pantalla);
}

// The scroll area owns the sheet, and the sheet owns the layout written to *contenido, so that
// pointer is good only as long as the scroll area lives. The pointer passed in must not be null.
QScrollArea* hoja(QVBoxLayout** contenido) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* papel = new QWidget;
    papel->setObjectName(QStringLiteral("papel"));
    // Makes the plain widget paint the background that the style sheet gives it.
    papel->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(papel);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(0);
    scroll->setWidget(papel);
    *contenido = v;
    return scroll;
}

QWidget* banner(const QString& subtitulo) {
    auto* b = new QWidget;
    b->setObjectName(QStringLiteral("bannerPapel"));
    b->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(b);
    v->setContentsMargins(8, 10, 8, 10);
    v->setSpacing(2);
    auto* planta = new QLabel(QStringLiteral("TEMBRIL"), b);
    planta->setObjectName(QStringLiteral("plantaPapel"));
    planta->setAlignment(Qt::AlignHCenter);
    auto* sub = new QLabel(subtitulo, b);
    sub->setObjectName(QStringLiteral("subtituloPapel"));
    sub->setAlignment(Qt::AlignHCenter);
    v->addWidget(planta);
    v->addWidget(sub);
    return b;
}

namespace {

ui::EtiquetaLinea* valorCampo(const QString& etiqueta, const QString& valor, QWidget* parent) {
    auto* v = new ui::EtiquetaLinea(valor, parent);
    v->setObjectName(QStringLiteral("valorCampo"));
    // Keeps the field's label on the value widget, since the values on a sheet all share one
    // object name.
    v->setProperty("campo", etiqueta);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return v;
}

}  // namespace

QWidget* campo(const QString& etiqueta, const QString& valor, int ancho) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(6);
    h->addWidget(new EtiquetaCampo(etiqueta, ancho, w), 0, Qt::AlignBottom);
    h->addWidget(valorCampo(etiqueta, valor, w), 1, Qt::AlignBottom);
    return w;
}

// Field i takes grid columns 3i (label), 3i + 1 (value, which stretches) and 3i + 2 (gap). The
// second field, for example, has its label in column 3 and its value in column 4, with column 2 as
// the gap before it. The widgets have no parent until the returned layout is set on a widget.
QGridLayout* lineas(const QList<QList<Campo>>& campos) {
    constexpr int kEntreCampos = 16;
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 4, 0, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(8);
    for (int fila = 0; fila < campos.size(); ++fila) {
        for (int i = 0; i < campos[fila].size(); ++i) {
            const Campo& c = campos[fila][i];
            // Label, value and, between fields, a gap: three grid columns per field.
            g->addWidget(new EtiquetaCampo(c.etiqueta, c.ancho, nullptr), fila, 3 * i, Qt::AlignBottom);
            g->addWidget(valorCampo(c.etiqueta, c.valor, nullptr), fila, 3 * i + 1, Qt::AlignBottom);
            g->setColumnStretch(3 * i + 1, 1);
            // The gap column is 4 wide and has the grid's spacing of 6 on either side: 6 + 4 + 6
            // gives the 16 between fields. A change of the horizontal spacing must change the 12
            // too.
            if (i > 0) g->setColumnMinimumWidth(3 * i - 1, kEntreCampos - 12);
        }
    }
    return g;
}

QCoro::Task<> imprimir(std::function<pdf::Document()> hacer, QString titulo, QString trabajo) {
    // The callback owns hacer and a copy of the title, so it does not depend on this function's
    // parameters. The title goes into the PDF's own information, while trabajo names the print
    // job.
    printing::LayoutCallback maquetar = printing::layoutNow([hacer = std::move(hacer), titulo](pdf::PageFormat) {
        pdf::DocumentInfo info;
        info.title = titulo;
        return hacer().save(info);
    });
    co_await imprimirPdf(std::move(maquetar), std::move(trabajo));
}

}  // namespace papel
