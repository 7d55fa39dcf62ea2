#include "ui/campos.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>

#include "ui/accesible.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

namespace ui {

namespace {

// The small label over a field, named after it.
QLabel* etiquetaDe(QWidget* padre, const QString& etiqueta, const QString& nombre) {
    auto* l = new QLabel(etiqueta, padre);
    l->setObjectName(nombre + QStringLiteral("Etiqueta"));
    l->setTextFormat(Qt::PlainText);
    l->setProperty("rol", "secundario");
    return l;
}

}  // namespace

QLineEdit* campo(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre, bool numero,
                 const QString& texto) {
    QLabel* l = etiquetaDe(padre, etiqueta, nombre);
    auto* c = new QLineEdit(texto, padre);
    c->setObjectName(nombre);
    c->setAccessibleName(etiqueta);
    if (numero) c->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    l->setBuddy(c);
    en->addWidget(l);
    en->addWidget(c);
    en->addSpacing(4);
    return c;
}

QComboBox* lista(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre) {
    QLabel* l = etiquetaDe(padre, etiqueta, nombre);
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setAccessibleName(etiqueta);
    l->setBuddy(c);
    en->addWidget(l);
    en->addWidget(c);
    return c;
}

QAction* iconoDelCampo(QLineEdit* campo, const QIcon& icono) {
    QAction* a = campo->addAction(icono, QLineEdit::LeadingPosition);
    for (QObject* o : a->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != campo) marcarDecorativo(w);
    return a;
}

QLabel* lineaTenue(QWidget* padre, const QString& texto, const QString& nombre) {
    // It often quotes a record (a user's name): a few wrapped lines of it at most.
    auto* l = new QLabel(ui::acotar(texto, 1000), padre);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(tema::hoja(QStringLiteral("color: @blanco/0.6; font-size: 12px;")));
    return l;
}

QLabel* textoLlano(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QVBoxLayout* formularioLargo(QWidget* dialogo, QBoxLayout* cuerpo, const QString& nombre, int espacio) {
    auto* scroll = new QScrollArea(dialogo);
    scroll->setObjectName(nombre);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(160);
    auto* contenido = new QWidget(scroll);
    auto* v = new QVBoxLayout(contenido);
    v->setContentsMargins(0, 0, 8, 0);
    v->setSpacing(espacio);
    scroll->setWidget(contenido);
    cuerpo->addWidget(scroll, 1);
    // The field a person is in stays in view, however the focus came to it (Tab, a click, a
    // field the dialog focuses for an error): the whole field, not only its text cursor.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* ahora) {
        if (!ahora || !scroll->widget() || !scroll->widget()->isAncestorOf(ahora)) return;
        const QRect r(ahora->mapTo(scroll->widget(), QPoint(0, 0)), ahora->size());
        scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
    });
    return v;
}

void altoDeVentana(QDialog* d) {
    const int alto = d->parentWidget() ? d->parentWidget()->window()->height() : 800;
    d->resize(std::max(d->minimumWidth(), d->sizeHint().width()), std::clamp(alto - 60, 420, 860));
}

QFont fuentePx(const QFont& base, int px, int peso) {
    QFont f = base;
    f.setPixelSize(px);
    // The number is cast as it is, so peso must be on QFont's own weight scale.
    f.setWeight(QFont::Weight(peso));
    return f;
}

}  // namespace ui
