#include "ui/dialogo.h"

#include "ui/idioma.h"
#include "ui/navegador.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<QPointer<DialogoBase>>& registro() {
    static QList<QPointer<DialogoBase>> r;
    return r;
}

QWidget* padrePorDefecto(QWidget* parent) {
    if (parent) return parent->window();
    if (Navegador* n = navKey()) return n->window();
    return nullptr;
}
}  // namespace

DialogoBase::DialogoBase(QWidget* parent) : QDialog(padrePorDefecto(parent)) {
    setObjectName(QStringLiteral("dialogo"));
    setMinimumWidth(360);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(24, 24, 24, 20);
    raiz->setSpacing(14);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("tituloDialogo"));
    titulo_->setWordWrap(true);
    titulo_->hide();
    raiz->addWidget(titulo_);
    cuerpo_ = new QVBoxLayout;
    cuerpo_->setSpacing(10);
    raiz->addLayout(cuerpo_, 1);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("errorDialogo"));
    error_->setProperty("rol", "error");
    error_->setWordWrap(true);
    error_->hide();
    raiz->addWidget(error_);
    botones_ = new QHBoxLayout;
    botones_->setSpacing(8);
    botones_->addStretch(1);
    raiz->addLayout(botones_);
    registro().append(this);
}

DialogoBase::~DialogoBase() {
    registro().removeAll(QPointer<DialogoBase>(this));
    registro().removeAll(QPointer<DialogoBase>());
    promesa_.descartar();
}

ui::Futuro<QVariant> DialogoBase::respuesta() {
    if (!terminado_ && !isVisible()) open();
    return promesa_.futuro();
}

void DialogoBase::cerrarConValor(std::optional<QVariant> v) {
    if (terminado_) return;
    terminado_ = true;
    promesa_.cumplir(std::move(v));
    hide();
    deleteLater();
}

void DialogoBase::responder(QVariant valor) { cerrarConValor(std::move(valor)); }
void DialogoBase::descartar() { cerrarConValor(std::nullopt); }
void DialogoBase::reject() { descartar(); }

void DialogoBase::closeEvent(QCloseEvent* e) {
    e->accept();
    descartar();
}

void DialogoBase::setTitulo(const QString& titulo) {
    titulo_->setText(titulo);
    titulo_->setVisible(!titulo.isEmpty());
    setWindowTitle(titulo);
}

void DialogoBase::mostrarError(const QString& texto) {
    error_->setText(texto);
    error_->setVisible(!texto.isEmpty());
}

QString DialogoBase::error() const { return error_->text(); }

QPushButton* DialogoBase::agregarBoton(const QString& texto, const QString& nombre,
                                       const QString& variante, std::function<void()> alPulsar) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    if (!variante.isEmpty()) b->setProperty("variante", variante);
    b->setAutoDefault(false);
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
    for (auto it = l.rbegin(); it != l.rend(); ++it) (*it)->descartar();
}

QCoro::Task<bool> preguntar(QWidget* padre, const QString& titulo, const QString& texto,
                            const QString& si, const QString& no) {
    auto* d = new DialogoBase(padre);
    d->setObjectName(QStringLiteral("dialogoPregunta"));
    d->setTitulo(titulo);
    auto* l = new QLabel(texto, d);
    l->setObjectName(QStringLiteral("textoPregunta"));
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    QPointer<DialogoBase> p(d);
    d->agregarBoton(no.isEmpty() ? ui::texto("No", "No") : no, QStringLiteral("botonNo"), QStringLiteral("texto"),
                    [p] { if (p) p->responder(false); });
    d->agregarBoton(si.isEmpty() ? ui::texto("Yes", "Sí") : si, QStringLiteral("botonSi"), {},
                    [p] { if (p) p->responder(true); });
    const auto r = co_await d->respuesta();
    co_return r.has_value() && r->toBool();
}

QCoro::Task<> informar(QWidget* padre, const QString& titulo, const QString& texto) {
    auto* d = new DialogoBase(padre);
    d->setObjectName(QStringLiteral("dialogoAviso"));
    d->setTitulo(titulo);
    auto* l = new QLabel(texto, d);
    l->setObjectName(QStringLiteral("textoAviso"));
    l->setWordWrap(true);
    d->cuerpo()->addWidget(l);
    QPointer<DialogoBase> p(d);
    d->agregarBoton(QStringLiteral("OK"), QStringLiteral("botonAceptar"), {}, [p] { if (p) p->responder(true); });
    co_await d->respuesta();
}
