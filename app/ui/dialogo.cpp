/*
 * Provides a common dialog frame, with title, body, error line and buttons, and ready-made
 * questions and notices that a coroutine can await. A dialog dismissed by reject() or by closing
 * its window goes through descartar(), where terminar() lets only the first ending pass; it is
 * then hidden and deleted later. A registry of live dialogs lets all the open ones be closed or
 * refreshed together.
 */
#include "ui/dialogo.h"

#include "ui/idioma.h"
#include "ui/accesible.h"
#include "ui/navegador.h"
#include "ui/reserva.h"
#include "ui/texto_acotado.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Each dialog enters in its constructor and leaves in its destructor, so the order is that of
// creation, which cerrarTodos() relies on.
QList<QPointer<DialogoBase>>& registro() {
    static QList<QPointer<DialogoBase>> r;
    return r;
}

// The engine closes the active modal dialog that has this property on a press of the primary
// button on the window behind it.
constexpr char kCierraAlTocarFuera[] = "lumeronDismissOnOutsideTap";

// Uses the top-level window, not the widget given, so the dialog belongs to the whole window.
// Without a parent it takes the navigator's window, and without a navigator the dialog has none.
QWidget* padrePorDefecto(QWidget* parent) {
    if (parent) return parent->window();
    if (Navegador* n = navKey()) return n->window();
    return nullptr;
}
}  // namespace

DialogoBase::DialogoBase(QWidget* parent) : QDialog(padrePorDefecto(parent)) {
    setObjectName(QStringLiteral("dialogo"));
    setMinimumWidth(360);
    setCierraAlTocarFuera(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(24, 24, 24, 20);
    raiz->setSpacing(14);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("tituloDialogo"));
    // Titles, errors, questions and messages may hold a record's text: never read as markup.
    titulo_->setTextFormat(Qt::PlainText);
    titulo_->setWordWrap(true);
    titulo_->hide();
    raiz->addWidget(titulo_);
    cuerpo_ = new QVBoxLayout;
    cuerpo_->setSpacing(10);
    raiz->addLayout(cuerpo_, 1);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("errorDialogo"));
    error_->setProperty("rol", "error");
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    ui::marcarAnuncio(error_);
    error_->hide();
    raiz->addWidget(error_);
    botones_ = new QHBoxLayout;
    botones_->setSpacing(8);
    // Comes before any button, and agregarBoton() appends after it, so the buttons gather at the
    // end of the row.
    botones_->addStretch(1);
    raiz->addLayout(botones_);
    registro().append(this);
}

DialogoBase::~DialogoBase() {
    // QObject's own destructor has not run yet, so a guarded pointer to this dialog still matches
    // its entry. The second call sweeps out entries that have already become null.
    registro().removeAll(QPointer<DialogoBase>(this));
    registro().removeAll(QPointer<DialogoBase>());
}

void DialogoBase::abrirSiHaceFalta() {
    // Does nothing for a dialog that has ended or is already shown, so it can be called again
    // without harm.
    if (terminado_ || isVisible()) return;
    // A dialog that asks for input may refuse it: its error line keeps its room while empty, so
    // the dialog does not grow when an error shows. A menu or a question has none.
    if (findChild<QLineEdit*>() || findChild<QAbstractSpinBox*>() || findChild<QTextEdit*>() ||
        findChild<QPlainTextEdit*>())
        ui::reservarLinea(error_);
    open();
}

// True for the first caller only. Whoever gets false must not deliver a result or close the dialog
// again.
bool DialogoBase::terminar() {
    if (terminado_) return false;
    terminado_ = true;
    return true;
}

void DialogoBase::cerrar() {
    hide();
    // Deletion waits for the event loop, because this can run inside a click or close event of the
    // dialog itself.
    deleteLater();
}

void DialogoBase::descartar() {
    // The dialog is marked as ended before alDescartar() runs, so anything that hook sets off
    // finds it finished, and a second descartar() returns at once.
    if (!terminar()) return;
    alDescartar();
    cerrar();
}

// QDialog calls this on Escape, so Escape ends the dialog the same way as closing its window.
void DialogoBase::reject() { descartar(); }

void DialogoBase::setCierraAlTocarFuera(bool si) { setProperty(kCierraAlTocarFuera, si); }

bool DialogoBase::cierraAlTocarFuera() const { return property(kCierraAlTocarFuera).toBool(); }

void DialogoBase::closeEvent(QCloseEvent* e) {
    e->accept();
    descartar();
}

void DialogoBase::setTitulo(const QString& titulo) {
    // A title may hold a record's name: what a window title and a wrapped line can show of it.
    titulo_->setText(ui::acotar(titulo, 200));
    // An empty title hides the label, so it takes no room above the body.
    titulo_->setVisible(!titulo.isEmpty());
    setWindowTitle(ui::acotar(titulo, 200));
}

void DialogoBase::mostrarError(const QString& texto) {
    ui::anunciar(error_, texto);
}

QString DialogoBase::error() const { return error_->text(); }

QPushButton* DialogoBase::agregarBoton(const QString& texto, const QString& nombre, const QString& variante,
                                       std::function<void()> alPulsar, bool principal) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    if (!variante.isEmpty()) b->setProperty("variante", variante);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // whichever had the focus; with this off, Enter goes to the principal one.
    b->setAutoDefault(false);
    b->setDefault(principal);
    connect(b, &QPushButton::clicked, this, [alPulsar = std::move(alPulsar)] { alPulsar(); });
    botones_->addWidget(b);
    return b;
}

QList<DialogoBase*> DialogoBase::abiertos() {
    QList<DialogoBase*> l;
    for (const auto& d : registro())
        if (d && !d->terminado_) l << d.data();
    return l;
}

void DialogoBase::cerrarTodos() {
    // Newest first, as they would be taken off the screen.
    const auto l = abiertos();
    // The list is a copy, so dialogs opened or ended along the way do not disturb the loop; one
    // that has already ended ignores its turn.
    for (auto it = l.rbegin(); it != l.rend(); ++it) (*it)->descartar();
}

void DialogoBase::refrescarAbiertos() {
    for (DialogoBase* d : abiertos()) d->refrescar();
}

// Gives true only for a yes. A dialog dismissed without an answer yields no value, which counts as
// no.
QCoro::Task<bool> preguntar(QWidget* padre, const QString& titulo, const QString& texto,
                            const QString& si, const QString& no, bool siDestruye, const QString& varianteSi) {
    auto* d = new ui::Dialogo<bool>(padre);
    d->setObjectName(QStringLiteral("dialogoPregunta"));
    d->setTitulo(titulo);
    auto* l = new QLabel(texto, d);
    l->setObjectName(QStringLiteral("textoPregunta"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    // The button handlers hold a guarded pointer, so a dialog already deleted is not touched.
    QPointer<ui::Dialogo<bool>> p(d);
    d->agregarBoton(no.isEmpty() ? ui::texto("No", "No") : no, QStringLiteral("botonNo"), QStringLiteral("texto"),
                    [p] { if (p) p->responder(false); }, siDestruye);
    // A destructive yes is coral (unless the caller gives its look), never the main button's look,
    // and Enter answers no.
    const QString variante = !varianteSi.isEmpty() ? varianteSi : siDestruye ? QStringLiteral("coral") : QString();
    d->agregarBoton(si.isEmpty() ? ui::texto("Yes", "Sí") : si, QStringLiteral("botonSi"), variante,
                    [p] { if (p) p->responder(true); }, !siDestruye);
    const auto r = co_await d->respuesta();
    co_return r.value_or(false);
}

QCoro::Task<bool> confirmarRiesgo(QWidget* padre, const QString& titulo, const QString& texto, const QString& seguir,
                                  const QString& cancelar) {
    // The question is always asked as a destructive one, so Enter takes this cancelling answer.
    const QString no = cancelar.isEmpty() ? ui::texto("Cancel", "Cancelar") : cancelar;
    const QString coral = QStringLiteral("coral");
    QCoro::Task<bool> pregunta = preguntar(padre, titulo, texto, seguir, no, true, coral);
    co_return co_await std::move(pregunta);
}

QCoro::Task<> informar(QWidget* padre, const QString& titulo, const QString& texto) {
    return informar(padre, titulo, texto, QStringLiteral("OK"), QStringLiteral("dialogoAviso"));
}

// Takes its strings by value, so they live in the coroutine's own frame; the shorter overload
// passes temporaries that end when it returns.
QCoro::Task<> informar(QWidget* padre, QString titulo, QString texto, QString boton, QString nombre) {
    auto* d = new ui::Dialogo<bool>(padre);
    d->setObjectName(nombre);
    d->setTitulo(titulo);
    auto* l = new QLabel(texto, d);
    l->setObjectName(QStringLiteral("textoAviso"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    QPointer<ui::Dialogo<bool>> p(d);
    d->agregarBoton(boton, QStringLiteral("botonAceptar"), {}, [p] { if (p) p->responder(true); }, true);
    // The result is not looked at: pressing the button and dismissing the notice both let the
    // caller go on.
    co_await d->respuesta();
}
