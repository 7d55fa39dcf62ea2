/*
 * Indexes a text by the start offset of each line and draws a scrollable, selectable view of it on
 * a fixed grid of columns and rows. The index is built by a free function that touches no widget,
 * then handed over by move. Font metrics give the cell size, which sets the scroll bars' ranges,
 * and painting and mouse hits both convert between pixels and offsets with that cell and the bars'
 * values. The selection is a pair of text offsets, a fixed end and a moving end, which mouse,
 * keyboard and menu change through one clamping setter that also repaints.
 */
#include "ui/visor_texto.h"

#include "ui/idioma.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace ui {

namespace {
// Past this a line's characters are not worth scrolling to one by one: the bar's range is an int.
constexpr qsizetype kColumnasMax = INT_MAX / 64;
}  // namespace

// One pass over the text. For "ab\ncde\n" the starts found are 0, 3 and 7; 7 equals the size, so
// it is dropped, leaving two lines and a longest line of 3. An empty text keeps its single start,
// 0, and so counts as one line.
TextoConLineas conLineas(QString texto) {
    TextoConLineas t;
    t.inicios.push_back(0);
    const QChar* d = texto.constData();
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != QLatin1Char('\n')) continue;
        t.masLarga = std::max(t.masLarga, i - inicio);
        inicio = i + 1;
        t.inicios.push_back(inicio);
    }
    // The last stretch has no break after it to trigger the measure inside the loop.
    t.masLarga = std::max(t.masLarga, n - inicio);
    // A text that ends with a line break has no empty line after it.
    if (t.inicios.size() > 1 && t.inicios.back() == n) t.inicios.pop_back();
    // Moved only now, because d points into this string's data during the scan.
    t.texto = std::move(texto);
    return t;
}

VisorTexto::VisorTexto(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    medir();
}

void VisorTexto::setTexto(TextoConLineas t) {
    t_ = std::move(t);
    if (t_.inicios.empty()) t_.inicios.push_back(0);
    ancla_ = cursor_ = 0;
    ajustarBarras();
    viewport()->update();
}

// Where another line follows, its start minus one is the position of the break, which is left out
// of the length.
qsizetype VisorTexto::largoLinea(qsizetype linea) const {
    const qsizetype inicio = t_.inicios[size_t(linea)];
    qsizetype fin = linea + 1 < lineas() ? t_.inicios[size_t(linea + 1)] - 1 : t_.texto.size();
    return std::max<qsizetype>(0, fin - inicio);
}

// One advance, that of 'M', stands for every column, so the font has to be fixed-pitch for drawn
// text and mouse hits to agree. Both sizes are kept at 1 or more because they are used as
// divisors.
void VisorTexto::medir() {
    const QFontMetrics fm(font());
    anchoCar_ = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    altoLinea_ = std::max(1, fm.lineSpacing());
    ajustarBarras();
}

void VisorTexto::ajustarBarras() {
    const QSize vista = viewport()->size();
    // Worked out in 64 bits, since lines times height can exceed an int. With 100 lines of 16
    // pixels in a view 400 high, the range ends at 1200.
    const qint64 alto = qint64(lineas()) * altoLinea_;
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(alto - vista.height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(vista.height());
    verticalScrollBar()->setSingleStep(altoLinea_);
    // The extra column leaves room for the selected line break, which is painted one cell past the
    // text.
    const qint64 ancho = qint64(std::min(t_.masLarga, kColumnasMax)) * anchoCar_ + anchoCar_;
    horizontalScrollBar()->setRange(0, int(std::clamp<qint64>(ancho - vista.width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(vista.width());
    horizontalScrollBar()->setSingleStep(anchoCar_ * 4);
}

void VisorTexto::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    ajustarBarras();
}

void VisorTexto::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) medir();
}

void VisorTexto::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const int sy = verticalScrollBar()->value();
    const int sx = horizontalScrollBar()->value();
    const QSize vista = viewport()->size();
    const qsizetype primera = sy / altoLinea_;
    const qsizetype ultima = std::min<qsizetype>(lineas() - 1, (sy + vista.height()) / altoLinea_);
    const qsizetype col0 = sx / anchoCar_;
    // Two more than fit whole, for the columns cut at either edge. With 8-pixel cells, sx 20 and a
    // width of 100, drawing starts at column 2, x = -4, and 14 columns reach x = 108.
    const qsizetype cols = vista.width() / anchoCar_ + 2;
    const qsizetype selDesde = std::min(ancla_, cursor_);
    const qsizetype selHasta = std::max(ancla_, cursor_);
    const int ascenso = QFontMetrics(font()).ascent();
    for (qsizetype l = primera; l <= ultima; ++l) {
        const qsizetype inicio = t_.inicios[size_t(l)];
        const qsizetype largo = largoLinea(l);
        const int y = int(l * altoLinea_ - sy);
        // The selection on this line, in the columns shown.
        const qsizetype a = std::clamp(selDesde - inicio, qsizetype(0), largo + 1);
        // The limit of largo + 1 gives the line break a cell, so an empty line inside a selection
        // still shows. For a line starting at 10 with 5 characters, a selection from 12 to 20
        // gives a = 2 and b = 6. A selection wholly before or after the line gives a equal to b.
        const qsizetype b = std::clamp(selHasta - inicio, qsizetype(0), largo + 1);
        if (b > a) {
            const qint64 x0 = qint64(std::max(a, col0)) * anchoCar_ - sx;
            const qint64 x1 = qint64(std::min(b, col0 + cols)) * anchoCar_ - sx;
            if (x1 > x0) p.fillRect(QRect(int(x0), y, int(x1 - x0), altoLinea_), pal.color(QPalette::Highlight));
        }
        // Tested after the highlight is filled, as a line with no characters in view may still
        // have a selected break.
        if (col0 >= largo) continue;
        // A copy of the visible slice: blanking control characters in it leaves the stored text,
        // and what is copied to the clipboard, unchanged.
        QString trozo = t_.texto.mid(inicio + col0, std::min(cols, largo - col0));
        // One character a column: a tab or a control character is shown as a blank.
        for (QChar& c : trozo)
            if (c.unicode() < 0x20) c = QLatin1Char(' ');
        p.setPen(pal.color(QPalette::Text));
        p.drawText(int(col0 * anchoCar_ - sx), y + ascenso, trozo);
        if (b > a) {
            // The selected part again, in the highlighted text's colour.
            const qsizetype s0 = std::max(a, col0), s1 = std::min({b, col0 + cols, largo});
            if (s1 > s0) {
                p.setPen(pal.color(QPalette::HighlightedText));
                p.drawText(int(s0 * anchoCar_ - sx), y + ascenso, trozo.mid(s0 - col0, s1 - s0));
            }
        }
    }
}

// Above the text gives 0 and below the last line gives the text's size, so a drag past either end
// takes everything up to it.
qsizetype VisorTexto::offsetEn(const QPoint& pt) const {
    const qint64 y = qint64(pt.y()) + verticalScrollBar()->value();
    const qsizetype l = std::clamp<qsizetype>(qsizetype(y / altoLinea_), 0, lineas() - 1);
    if (y < 0) return 0;
    if (y >= qint64(lineas()) * altoLinea_) return t_.texto.size();
    const qint64 x = qint64(pt.x()) + horizontalScrollBar()->value();
    // Adding half a cell rounds to the nearest gap between characters: with 8-pixel cells, x = 11
    // gives column 1 and x = 13 gives column 2.
    const qsizetype col = std::clamp<qsizetype>(qsizetype((x + anchoCar_ / 2) / anchoCar_), 0, largoLinea(l));
    return t_.inicios[size_t(l)] + col;
}

// The ends may come in either order: desde stays as the fixed end that shift-click and dragging
// extend from, and hasta is the moving one.
void VisorTexto::seleccionar(qsizetype desde, qsizetype hasta) {
    ancla_ = std::clamp<qsizetype>(desde, 0, t_.texto.size());
    cursor_ = std::clamp<qsizetype>(hasta, 0, t_.texto.size());
    viewport()->update();
}

void VisorTexto::seleccionarTodo() { seleccionar(0, t_.texto.size()); }

QString VisorTexto::seleccion() const {
    const qsizetype a = std::min(ancla_, cursor_), b = std::max(ancla_, cursor_);
    return t_.texto.mid(a, b - a);
}

void VisorTexto::copiar() const {
    // With nothing selected the clipboard keeps what it had.
    if (ancla_ == cursor_) return;
    if (QClipboard* c = QApplication::clipboard()) c->setText(seleccion());
}

void VisorTexto::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const qsizetype o = offsetEn(e->position().toPoint());
    if (e->modifiers() & Qt::ShiftModifier) seleccionar(ancla_, o);
    else seleccionar(o, o);
}

void VisorTexto::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    seleccionar(ancla_, offsetEn(e->position().toPoint()));
    // Dragging past an edge scrolls on.
    const QPoint p = e->position().toPoint();
    // One step for each move event; the selection catches up with the scrolled position on the
    // next one.
    if (p.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - altoLinea_);
    if (p.y() > viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + altoLinea_);
    if (p.x() < 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - anchoCar_);
    if (p.x() > viewport()->width()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + anchoCar_);
}

void VisorTexto::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const qsizetype o = offsetEn(e->position().toPoint());
    const auto it = std::upper_bound(t_.inicios.begin(), t_.inicios.end(), o);
    const qsizetype l = qsizetype(it - t_.inicios.begin()) - 1;
    const qsizetype inicio = t_.inicios[size_t(std::max<qsizetype>(0, l))];
    seleccionar(inicio, inicio + largoLinea(std::max<qsizetype>(0, l)));
}

void VisorTexto::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::SelectAll)) return seleccionarTodo();
    if (e->matches(QKeySequence::Copy)) return copiar();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    switch (e->key()) {
    // The steps are those set in ajustarBarras: a row or a view's height vertically, four columns
    // sideways.
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Home: v->setValue(0); h->setValue(0); return;
    case Qt::Key_End: v->setValue(v->maximum()); return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void VisorTexto::contextMenuEvent(QContextMenuEvent* e) {
    // Shown without a loop of its own; it goes when it closes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuVisorTexto"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copia = menu->addAction(ui::texto(QStringLiteral("Copy"), QStringLiteral("Copiar")), this, [this] { copiar(); });
    // Decided once, as the menu opens, from the selection at that moment.
    copia->setEnabled(ancla_ != cursor_);
    menu->addAction(ui::texto(QStringLiteral("Select all"), QStringLiteral("Seleccionar todo")), this, [this] { seleccionarTodo(); });
    menu->popup(e->globalPos());
}

}  // namespace ui
