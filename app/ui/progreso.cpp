/*
 * Shows long work as a line of text, a bar and a cancel button, and pulls the figures in by a
 * timer instead of being told of them. The work hands over a function giving done and total, and
 * each tick calls it and moves the bar. Finished work ends in terminar, a dismissal in
 * alDescartar, which also sets the flag and calls the work back; both stop the timer.
 */
#include "ui/progreso.h"

#include "ui/accesible.h"
#include "ui/idioma.h"
#include "ui/tema.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {
// Often enough to look alive, seldom enough to cost nothing.
constexpr int kCadaMs = 100;
}  // namespace

DialogoProgreso::DialogoProgreso(const QString& titulo, QWidget* parent) : Dialogo<bool>(parent) {
    setObjectName(QStringLiteral("dialogoProgreso"));
    setCierraAlTocarFuera(false);
    setTitulo(titulo);
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("textoProgreso"));
    texto_->setTextFormat(Qt::PlainText);  // it may name a file
    texto_->setWordWrap(true);
    marcarAnuncio(texto_);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("barraProgreso"));
    barra_->setAccessibleName(titulo);
    barra_->setTextVisible(false);
    barra_->setRange(0, 0);
    barra_->setStyleSheet(tema::hoja(QStringLiteral(
        "QProgressBar { border: none; background: @surfaceContainerHighest; border-radius: 3px; max-height: 6px; }"
        "QProgressBar::chunk { background: @coral; border-radius: 3px; }")));
    cuerpo()->addWidget(texto_);
    cuerpo()->addWidget(barra_);
    // A guarded pointer, so the button's function does nothing if it runs once the dialog is gone.
    QPointer<DialogoProgreso> self(this);
    agregarBoton(texto(QStringLiteral("Cancel"), QStringLiteral("Cancelar")), QStringLiteral("botonCancelarProgreso"), QStringLiteral("texto"),
                 [self] {
                     if (self) self->descartar();
                 });
    reloj_ = new QTimer(this);
    reloj_->setInterval(kCadaMs);
    connect(reloj_, &QTimer::timeout, this, [this] { mostrarAvance(); });
    setMinimumWidth(420);
}

void DialogoProgreso::setTexto(const QString& texto) { anunciar(texto_, texto); }

// The first reading is taken here, so the bar does not wait for a tick. An empty function stops
// the polling and leaves the bar as it stands.
void DialogoProgreso::fuente(std::function<std::pair<qint64, qint64>()> avance) {
    avance_ = std::move(avance);
    mostrarAvance();
    if (avance_) reloj_->start();
    else reloj_->stop();
}

void DialogoProgreso::mostrarAvance() {
    if (!avance_) return;
    const auto [hecho, total] = avance_();
    if (total <= 0) {
        barra_->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths: its range is an int.
    barra_->setRange(0, 1000);
    // 3 done of 8 gives 375; a count past the total stays at 1000.
    barra_->setValue(int(std::clamp<qint64>(hecho * 1000 / total, 0, 1000)));
}

void DialogoProgreso::terminar() {
    reloj_->stop();
    responder(false);
}

void DialogoProgreso::alDescartar() {
    reloj_->stop();
    cancelado_ = true;
    Dialogo<bool>::alDescartar();
    // Moved to a local first, so the function outlives its own call even if it deletes the dialog.
    if (auto fn = std::move(alCancelar_)) fn();
}

}  // namespace ui
