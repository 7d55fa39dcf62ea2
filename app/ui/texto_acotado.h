#pragma once
// Texts that come from other computers (names, notes, the company's name) may have any length,
// and laying out a whole one takes as long as it is long: seconds for a few megabytes. Whatever
// shows such a text goes through these, which only ever lay out a prefix that can hold what fits.
#include <QLabel>
#include <QString>

class QFontMetrics;

namespace ui {

// At most `maximo` characters of t (a surrogate pair is never split), and "…" when it was cut.
QString acotar(const QString& t, qsizetype maximo);
// t on one line (line breaks as blanks), cut at the right with "…" to `ancho` pixels.
QString elidir(const QString& t, const QFontMetrics& fm, int ancho);
// The width t takes on one line, but no more than `tope` pixels: measured on a bounded prefix.
int anchoAcotado(const QString& t, const QFontMetrics& fm, int tope = 4096);

// A wrapped label of such a text takes the width its layout gives it and wraps there: a word
// wider than that is cut at the edge rather than widening the screen around it.
void ajustarAlAncho(QLabel* etiqueta);

// A one-line label for a text of any length: it shows what fits, cut with "…", and asks for the
// text's own width (bounded) so that layouts give it the room it needs when there is some.
// Its tooltip and accessible name hold the text (bounded too). Use setTexto, not setText.
class EtiquetaLinea : public QLabel {
public:
    explicit EtiquetaLinea(const QString& texto = {}, QWidget* parent = nullptr);

    void setTexto(const QString& texto);
    // The whole text as given.
    const QString& texto() const { return texto_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void medir();
    void cortar();

    QString texto_;
    int ancho_ = 0;
};

}  // namespace ui
