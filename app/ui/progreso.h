#pragma once
// The dialog of long work: a line of what is done now, a bar and Cancel. The work reads its
// progress in through fuente() and closes the dialog with terminar(); Cancel, Escape and the
// session's close end it early, which the work hears through alCancelar and sees in cancelado().
// A tap behind it does nothing: the work is not dismissed by a stray tap.
#include "ui/dialogo.h"

#include <functional>

class QProgressBar;
class QTimer;

namespace ui {

class DialogoProgreso : public Dialogo<bool> {
public:
    DialogoProgreso(const QString& titulo, QWidget* parent = nullptr);

    void setTexto(const QString& texto);
    // Polled while the dialog is open: how much of total is done (total 0: a busy bar).
    void fuente(std::function<std::pair<qint64, qint64>()> avance);
    void alCancelar(std::function<void()> fn) { alCancelar_ = std::move(fn); }
    bool cancelado() const { return cancelado_; }
    // The work is done: the dialog closes.
    void terminar();

protected:
    void alDescartar() override;

private:
    void mostrarAvance();

    QLabel* texto_;
    QProgressBar* barra_;
    QTimer* reloj_;
    std::function<std::pair<qint64, qint64>()> avance_;
    std::function<void()> alCancelar_;
    bool cancelado_ = false;
};

}  // namespace ui
