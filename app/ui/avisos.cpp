#include "ui/avisos.h"

#include "clock/clock.h"
#include "ui/accesible.h"
#include "ui/texto_acotado.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {
QPointer<Avisos> g_avisos;
QString g_ultimo;
}  // namespace

Avisos::Avisos(QWidget* raiz) : QFrame(raiz) {
    setObjectName(QStringLiteral("aviso"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(16, 14, 16, 14);
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("textoAviso"));
    texto_->setTextFormat(Qt::PlainText);  // a notice may name a record
    texto_->setWordWrap(true);
    l->addWidget(texto_);
    // Read out by screen readers when it shows.
    ui::marcarAnuncio(this);
    raiz->installEventFilter(this);
    hide();
    g_avisos = this;
}

Avisos::~Avisos() {
    if (g_avisos == this) g_avisos = nullptr;
}

void Avisos::mostrar(const QString& texto, Tono tono, int ms) {
    // A notice may quote a record: what a few wrapped lines can show of it.
    g_ultimo = ui::acotar(texto, 1000);
    if (g_avisos) g_avisos->poner(g_ultimo, tono, ms);
}

QString Avisos::actual() { return g_avisos && g_avisos->isVisible() ? g_avisos->texto_->text() : QString(); }
QString Avisos::ultimo() { return g_ultimo; }

void Avisos::poner(const QString& texto, Tono tono, int ms) {
    texto_->setText(texto);
    setProperty("tono", tono == Tono::Error ? "error" : "normal");
    // Changing a property does not make Qt apply the style sheet rules that select on it. Unpolish
    // and polish do, and the label needs its own pass.
    style()->unpolish(this);
    style()->polish(this);
    texto_->style()->unpolish(texto_);
    texto_->style()->polish(texto_);
    colocar();
    show();
    raise();
    ui::anunciar(static_cast<QWidget*>(this));
    // With 4000 ms each, a notice given at 0 and another at 3000: the call at 4000 holds turn 1,
    // finds turno_ at 2 and does nothing, so the second stays until 7000.
    const quint64 t = ++turno_;
    qclock::clock().schedule(ms, this, [this, t] {
        if (t == turno_) quitar();
    });
}

void Avisos::quitar() {
    hide();
    texto_->clear();
}

void Avisos::colocar() {
    QWidget* raiz = parentWidget();
    if (!raiz) return;
    // A root 1000 wide gives a bar of 640 at x 180; one 400 wide gives 368 at x 16.
    const int ancho = qMin(raiz->width() - 32, 640);
    const int alto = qMax(48, heightForWidth(ancho));
    setGeometry((raiz->width() - ancho) / 2, raiz->height() - alto - 16, ancho, alto);
}

bool Avisos::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) colocar();
    // A child added later stacks above its siblings and would cover a visible notice.
    if (o == parentWidget() && e->type() == QEvent::ChildAdded && isVisible()) raise();
    return QFrame::eventFilter(o, e);
}
