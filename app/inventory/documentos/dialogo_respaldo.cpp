/*
 * Shows progress while a backup's text is being made, then swaps it for the text itself. After
 * seguir, a timer asks the caller's function for new counts every 100 ms, until mostrar receives
 * the text, stops the timer and puts the viewer in the label's place. The constructor that takes a
 * text goes straight to mostrar and never polls.
 */
#include "inventory/documentos/dialogo_respaldo.h"

#include "core/textos.h"
#include "ui/accesible.h"
#include "ui/tema.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

DialogoRespaldo::DialogoRespaldo(QWidget* parent) : ui::Dialogo<bool>(parent) {
    setObjectName(QStringLiteral("dialogoRespaldo"));
    setTitulo(::tr("Download backup (CSV)", "Descargar respaldo (CSV)"));
    avance_ = new QLabel(this);
    avance_->setObjectName(QStringLiteral("avanceRespaldo"));
    avance_->setProperty("rol", "secundario");
    ui::marcarAnuncio(avance_);
    cuerpo()->addWidget(avance_, 0, Qt::AlignTop);
    vista_ = new ui::VisorTexto(this);
    vista_->setObjectName(QStringLiteral("textoRespaldo"));
    vista_->setAccessibleName(windowTitle());
    vista_->setFont(tema::fuenteFija(14));
    vista_->hide();
    cuerpo()->addWidget(vista_, 1);
    // The guarded pointer turns a late call of the button's callback into nothing once the dialog
    // is gone.
    QPointer<DialogoRespaldo> self(this);
    agregarBoton(::tr("Close", "Cerrar"), QStringLiteral("botonCerrarRespaldo"), {},
                 [self] { if (self) self->responder(true); }, true);
    reloj_ = new QTimer(this);
    reloj_->setInterval(100);
    connect(reloj_, &QTimer::timeout, this, [this] { mostrarAvance(); });
    mostrarAvance();
    // Four fifths of the parent, but at least 640 by 420: a parent of 1000 by 500 gives 800 by
    // 420.
    if (QWidget* w = parentWidget())
        resize(std::max(640, w->width() * 4 / 5), std::max(420, w->height() * 4 / 5));
    else
        resize(960, 600);
}

DialogoRespaldo::DialogoRespaldo(const QString& texto, QWidget* parent) : DialogoRespaldo(parent) {
    mostrar(ui::conLineas(texto));
}

void DialogoRespaldo::seguir(std::function<std::pair<qint64, qint64>()> avance) {
    fuente_ = std::move(avance);
    mostrarAvance();
    reloj_->start();
}

void DialogoRespaldo::mostrarAvance() {
    if (listo_) return;
    // Without a source, or while the total is 0, the line stays at 0% and nothing is divided by
    // zero. The division rounds down: 2 of 3 records show 66%.
    const auto [hechos, total] = fuente_ ? fuente_() : std::pair<qint64, qint64>(0, 0);
    const int pc = total > 0 ? int(std::clamp<qint64>(hechos * 100 / total, 0, 100)) : 0;
    avance_->setText(::tr(QStringLiteral("Preparing the backup… %1%").arg(pc),
                          QStringLiteral("Preparando el respaldo… %1%").arg(pc)));
}

void DialogoRespaldo::mostrar(ui::TextoConLineas texto) {
    listo_ = true;
    reloj_->stop();
    avance_->hide();
    vista_->setTexto(std::move(texto));
    vista_->show();
    vista_->setFocus();
}
