/*
 * Keeps long or multi-line text cheap to measure and cut to one line. Widths are taken from a
 * prefix bounded by the pixels available, so the cost does not grow with the text. EtiquetaLinea
 * holds the full text and shows a cut copy, made again when its width, font or style changes.
 */
#include "ui/texto_acotado.h"

#include <QEvent>
#include <QFontMetrics>

namespace ui {

namespace {

constexpr QChar kPuntos(0x2026);
// What a tooltip or a screen reader gets of a long text.
constexpr qsizetype kMaxAyuda = 500;

// How many characters can fill `ancho` pixels: no glyph of a readable font is narrower than 2.
qsizetype caben(int ancho) { return qsizetype(qMax(0, ancho)) / 2 + 16; }

// May return n - 1 characters, because a cut inside a surrogate pair would leave half a character.
QString prefijo(const QString& t, qsizetype n) {
    if (t.size() <= n) return t;
    if (n > 0 && t.at(n - 1).isHighSurrogate()) --n;
    return t.left(n);
}

// Swaps one character for one, so the length stays the same and "\r\n" becomes two spaces.
QString enUnaLinea(QString t) {
    for (QChar& c : t)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return t;
}

}  // namespace

QString acotar(const QString& t, qsizetype maximo) {
    if (t.size() <= maximo) return t;
    return prefijo(t, maximo) + kPuntos;
}

QString elidir(const QString& t, const QFontMetrics& fm, int ancho) {
    // At 200 pixels this is 116, so a text of 5000 characters is measured by its first 116.
    const qsizetype n = caben(ancho);
    if (t.size() <= n) return fm.elidedText(enUnaLinea(t), Qt::ElideRight, ancho);
    // The cut text ends with the mark whether or not its prefix would fit.
    return fm.elidedText(enUnaLinea(prefijo(t, n)) + kPuntos, Qt::ElideRight, ancho);
}

int anchoAcotado(const QString& t, const QFontMetrics& fm, int tope) {
    return qMin(tope, fm.horizontalAdvance(enUnaLinea(prefijo(t, caben(tope)))));
}

void ajustarAlAncho(QLabel* etiqueta) {
    etiqueta->setWordWrap(true);
    // Ignored lets the layout set the width whatever the text's length; a new policy starts
    // without height-for-width, which wrapping needs.
    QSizePolicy p(QSizePolicy::Ignored, etiqueta->sizePolicy().verticalPolicy());
    p.setHeightForWidth(true);
    etiqueta->setSizePolicy(p);
}

EtiquetaLinea::EtiquetaLinea(const QString& texto, QWidget* parent) : QLabel(parent) {
    // Markup in the text is shown literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTexto(texto);
}

void EtiquetaLinea::setTexto(const QString& texto) {
    texto_ = texto;
    const QString ayuda = acotar(texto, kMaxAyuda);
    setAccessibleName(ayuda);
    setToolTip(ayuda);
    medir();
    cortar();
}

void EtiquetaLinea::medir() {
    // Measured on the full text, not the cut one, so a narrowed label still asks for its whole
    // width and can grow back.
    ancho_ = anchoAcotado(texto_, fontMetrics()) + 1;
    updateGeometry();
}

void EtiquetaLinea::cortar() {
    const QMargins m = contentsMargins();
    const int sitio = qMax(0, width() - m.left() - m.right() - 2 * margin());
    QLabel::setText(elidir(texto_, fontMetrics(), sitio));
}

QSize EtiquetaLinea::sizeHint() const {
    const QMargins m = contentsMargins();
    return {ancho_ + m.left() + m.right() + 2 * margin(), fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
}

// Room for the mark alone, so a layout may squeeze the label that far.
QSize EtiquetaLinea::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(kPuntos) + m.left() + m.right() + 2 * margin(), sizeHint().height()};
}

void EtiquetaLinea::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    cortar();
}

void EtiquetaLinea::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        medir();
        cortar();
    }
}

}  // namespace ui
