#pragma once
// A read-only view of a text of any size (hundreds of megabytes of CSV) in a fixed-pitch font:
// the text is held once with the starts of its lines, and only the lines in view are painted,
// each only as far as the view shows it. Selected with the mouse (drag, shift-click, a double
// click takes a line) or all at once (Ctrl+A), copied with Ctrl+C or through its menu.
#include <QAbstractScrollArea>
#include <QString>
#include <vector>

namespace ui {

// A text with the offsets of its lines, made where the text is made (off the UI thread for a
// large one), so that showing it costs nothing in proportion to its size.
struct TextoConLineas {
    QString texto;
    std::vector<qsizetype> inicios;  // where each line starts; the first is 0
    qsizetype masLarga = 0;          // characters of the longest line
};
TextoConLineas conLineas(QString texto);

class VisorTexto : public QAbstractScrollArea {
public:
    explicit VisorTexto(QWidget* parent = nullptr);

    void setTexto(TextoConLineas t);
    const QString& texto() const { return t_.texto; }
    qsizetype lineas() const { return qsizetype(t_.inicios.size()); }

    void seleccionarTodo();
    void seleccionar(qsizetype desde, qsizetype hasta);
    QString seleccion() const;
    void copiar() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void medir();
    void ajustarBarras();
    // The offset of the text under a point of the viewport.
    qsizetype offsetEn(const QPoint& p) const;
    qsizetype largoLinea(qsizetype linea) const;

    TextoConLineas t_;
    qsizetype ancla_ = 0;
    qsizetype cursor_ = 0;
    int anchoCar_ = 8;
    int altoLinea_ = 16;
};

}  // namespace ui
