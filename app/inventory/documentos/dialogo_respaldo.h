#pragma once
// The backup dialog: first a line of how far the text is, then the whole CSV text in a
// read-only, selectable monospace view that holds hundreds of megabytes without a pause, and one
// button to close it.
#include "ui/dialogo.h"
#include "ui/visor_texto.h"

#include <functional>

class QLabel;
class QTimer;

class DialogoRespaldo : public ui::Dialogo<bool> {
    Q_OBJECT
public:
    explicit DialogoRespaldo(QWidget* parent = nullptr);
    // Shown at once, when the text is ready.
    DialogoRespaldo(const QString& texto, QWidget* parent = nullptr);

    // Polled while the text is made: the records written and their number.
    void seguir(std::function<std::pair<qint64, qint64>()> avance);
    // The text is ready: the progress line gives way to it.
    void mostrar(ui::TextoConLineas texto);
    bool listo() const { return listo_; }
    ui::VisorTexto* vista() const { return vista_; }

private:
    void mostrarAvance();

    QLabel* avance_;
    ui::VisorTexto* vista_;
    QTimer* reloj_;
    std::function<std::pair<qint64, qint64>()> fuente_;
    bool listo_ = false;
};
