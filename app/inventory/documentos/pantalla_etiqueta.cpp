/*
 * Shows one material's dryer label on screen and prints it on request. The constructor lays out a
 * preview from widgets, and the print button starts _imprimirEtiqueta, which builds a PDF from the
 * same material and passes it to imprimirPdf. Preview and PDF are separate layouts of the same
 * fields, so a change to the label's texts, order or gaps has to be made here and in
 * etiqueta_pdf.cpp. The preview is filled once, at construction, while the PDF takes the
 * material's values at the moment of printing.
 */
#include "inventory/documentos/pantalla_etiqueta.h"

#include "core/formato.h"
#include "ui/iconos.h"
#include "ui/imagenes.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "inventory/documentos/etiqueta_pdf.h"
#include "core/pantallas/imprimir.h"
#include "ui/barra_app.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The selectors match the object names set in vistaPrevia, so a widget renamed there loses its
// look without any error. The temperature rule names the card as well as the box, which makes it
// outrank the card's general label colour wherever it stands in the sheet. The @ names are not Qt
// style sheet syntax, so this text cannot go to a plain setStyleSheet.
const char* kEstilo = R"(
#tarjetaEtiqueta { background: @blanco; border: 1px solid @negro/0.26; border-radius: 10px; }
#tarjetaEtiqueta QLabel { color: @negro/0.87; }
#cabezaEtiqueta { background: @barra; border-top-left-radius: 10px; border-top-right-radius: 10px; }
#cabezaEtiqueta QLabel#firmaEtiqueta { color: @blanco; font-weight: 700; letter-spacing: 1px; }
#marcoLogoEtiqueta { background: @blanco; border-radius: 8px; }
#franjaEtiqueta { background: @coral; }
#cajaTemperatura { background: @coral; border-radius: 8px; }
#tarjetaEtiqueta #cajaTemperatura QLabel { color: @blanco; font-weight: 700; font-size: 19px; }
)";

// A soft shadow under the card, drawn rather than a graphics effect: the screen's opening
// transition already puts an effect on the whole page, and effects do not nest.
class ConSombra final : public QWidget {
public:
    explicit ConSombra(QWidget* parent) : QWidget(parent) {
        auto* l = new QVBoxLayout(this);
        // Margins of 10, 7, 10 and 13 pixels: the card sits a little high, leaving more of the
        // shadow visible beneath it.
        l->setContentsMargins(kBorde, kBorde - 3, kBorde, kBorde + 3);
    }

protected:
    // A widget paints before its children, so the card covers the middle of these shapes and only
    // their rim is seen as shadow.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF carta = QRectF(rect()).adjusted(kBorde, kBorde, -kBorde, -kBorde).translated(0, 3);
        // Goes from the widest shape to the narrowest. Each is faint, from 0 at i = 10 to 0.045 at
        // i = 1, but they overlap, so the shadow darkens towards the card. The corner radius grows
        // with the shape to keep its curves concentric with the card's radius of 10.
        for (int i = kBorde; i > 0; --i) {
            p.setBrush(tema::color(tema::negro, 0.05 * (1.0 - double(i) / kBorde)));
            p.drawRoundedRect(carta.adjusted(-i, -i, i, i), 10 + i, 10 + i);
        }
    }

private:
    static constexpr int kBorde = 10;
};

QLabel* linea(const QString& texto, int px, bool negrita, QWidget* parent) {
    // Wrapped, so what shows of a record's text of any length is bounded.
    auto* l = new QLabel(ui::acotar(texto, 300), parent);
    // Without this, a name that looks like markup would be taken as rich text: "<b>A</b>" must
    // show exactly as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter);
    l->setWordWrap(true);
    // Sets the font alone; the text colour still comes from the card's rule in kEstilo.
    l->setStyleSheet(QStringLiteral("font-size: %1px; %2").arg(px).arg(negrita ? "font-weight: 700;" : ""));
    return l;
}

// The label as it will be printed, in the screen's colours.
QWidget* vistaPrevia(const MaterialAlmacen& m, QWidget* parent) {
    auto* marcoSombra = new ConSombra(parent);
    auto* tarjeta = new QFrame(marcoSombra);
    tarjeta->setObjectName(QStringLiteral("tarjetaEtiqueta"));
    tarjeta->setAttribute(Qt::WA_StyledBackground);
    // In a wide window a long name wraps inside the card instead of stretching it.
    tarjeta->setMaximumWidth(430);
    marcoSombra->layout()->addWidget(tarjeta);
    auto* v = new QVBoxLayout(tarjeta);
    // One pixel on each side keeps the header and the stripe from covering the card's border.
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);

    auto* cabeza = new QFrame(tarjeta);
    cabeza->setObjectName(QStringLiteral("cabezaEtiqueta"));
    cabeza->setAttribute(Qt::WA_StyledBackground);
    auto* cv = new QVBoxLayout(cabeza);
    cv->setContentsMargins(12, 12, 12, 12);
    cv->setSpacing(6);
    auto* marco = new QFrame(cabeza);
    marco->setObjectName(QStringLiteral("marcoLogoEtiqueta"));
    marco->setAttribute(Qt::WA_StyledBackground);
    auto* ml = new QVBoxLayout(marco);
    ml->setContentsMargins(12, 6, 12, 6);
    QPixmap logo;
    // Bytes that cannot be decoded leave the pixmap null, and scaling it gives another null one:
    // the white frame then appears without a picture.
    logo.loadFromData(logoBytes());
    auto* imagen = new QLabel(marco);
    imagen->setPixmap(logo.scaledToHeight(40, Qt::SmoothTransformation));
    imagen->setAccessibleName(QStringLiteral("CORVANE GROUP"));
    ml->addWidget(imagen);
    cv->addWidget(marco, 0, Qt::AlignHCenter);
    auto* firma = new QLabel(QStringLiteral("CORVANE GROUP"), cabeza);
    firma->setObjectName(QStringLiteral("firmaEtiqueta"));
    firma->setAlignment(Qt::AlignHCenter);
    cv->addWidget(firma);
    v->addWidget(cabeza);

    auto* franja = new QFrame(tarjeta);
    franja->setObjectName(QStringLiteral("franjaEtiqueta"));
    franja->setAttribute(Qt::WA_StyledBackground);
    franja->setFixedHeight(4);
    v->addWidget(franja);

    auto* cuerpo = new QWidget(tarjeta);
    auto* b = new QVBoxLayout(cuerpo);
    b->setContentsMargins(18, 18, 18, 18);
    // No automatic spacing: the gaps are the explicit 12, 14 and 14 below, the same numbers the
    // PDF uses in points.
    b->setSpacing(0);
    b->addWidget(linea(m.nombre, 30, true, cuerpo));
    if (!m.grado.isEmpty()) b->addWidget(linea(m.grado, 19, false, cuerpo));
    b->addSpacing(12);
    if (!m.lote.isEmpty()) b->addWidget(linea(QStringLiteral("BATCH: ") + m.lote, 15, false, cuerpo));
    // As in the PDF, what counts is that a temperature is present, so 0 is shown too.
    if (m.tempSecado) {
        b->addSpacing(14);
        auto* caja = new QFrame(cuerpo);
        caja->setObjectName(QStringLiteral("cajaTemperatura"));
        caja->setAttribute(Qt::WA_StyledBackground);
        auto* cl = new QVBoxLayout(caja);
        cl->setContentsMargins(16, 10, 16, 10);
        auto* t = new QLabel(QStringLiteral("DRYING TEMP: ") + fmtNum(*m.tempSecado) + QStringLiteral(" F"), caja);
        t->setAlignment(Qt::AlignHCenter);
        cl->addWidget(t);
        b->addWidget(caja, 0, Qt::AlignHCenter);
    }
    b->addSpacing(14);
    b->addWidget(linea(QStringLiteral("LOCATION: ") + m.ubicacion, 15, false, cuerpo));
    b->addWidget(linea(QStringLiteral("STOCK: ") + fmtNum(m.cantidad) + QStringLiteral(" lb"), 15, false, cuerpo));
    v->addWidget(cuerpo);
    return marcoSombra;
}

}  // namespace

// The material must not be null: it is dereferenced here for the preview and again when printing.
// The screen shares its ownership, so the record lives at least as long as the screen does.
PantallaEtiqueta::PantallaEtiqueta(std::shared_ptr<MaterialAlmacen> material, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaEtiqueta"), parent), _material(std::move(material)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    BarraApp* barra = ponerBarra(::tr("Dryer Label", "Etiqueta del secador"));
    barra->agregarChip(usuarioActual);
    QToolButton* imprimir = barra->agregarAccion(QStringLiteral("botonImprimirEtiqueta"), iconos::Tipo::Impresora,
                                                 ::tr("Print label", "Imprimir etiqueta"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without being awaited.
    connect(imprimir, &QToolButton::clicked, this, [this] { _imprimirEtiqueta(); });

    auto* scroll = new QScrollArea(this);
    // Lets the content follow the width of the view; the card is centred within that width, and
    // scrolling starts only when the content no longer fits.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget;
    auto* c = new QVBoxLayout(contenido);
    c->setContentsMargins(20, 20, 20, 20);
    c->addWidget(vistaPrevia(*_material, contenido), 0, Qt::AlignHCenter | Qt::AlignTop);
    c->addStretch(1);
    // The content was made without a parent; from here the scroll area owns and deletes it.
    scroll->setWidget(contenido);
    cuerpo()->addWidget(scroll, 1);
}

QCoro::Task<> PantallaEtiqueta::_imprimirEtiqueta() {
    // Built once, before the dialog opens: the same bytes whatever page format it offers.
    const QByteArray pdf = pdfEtiqueta(*_material, logoBytes());
    // The callback carries its own copy of the bytes and not the screen, so it can be called at
    // any time while the dialog is open. The variable pdf does not hide the namespace in
    // pdf::PageFormat, since before :: only namespaces and types are looked up.
    printing::LayoutCallback siempreElMismo = printing::layoutNow([pdf](pdf::PageFormat) { return pdf; });
    // Nothing of the screen is used after this wait, so the coroutine can finish even if the
    // screen was closed meanwhile.
    co_await imprimirPdf(std::move(siempreElMismo));
}
