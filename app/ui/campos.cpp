#include "ui/campos.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/tema.h"

namespace ui {

QLineEdit* campo(QWidget* padre, QBoxLayout* en, const QString& etiqueta, const QString& nombre, bool numero,
                 const QString& texto) {
    auto* l = new QLabel(etiqueta, padre);
    l->setObjectName(nombre + QStringLiteral("Etiqueta"));
    l->setTextFormat(Qt::PlainText);
    l->setProperty("rol", "secundario");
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

QLabel* lineaTenue(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto, padre);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(tema::hoja(QStringLiteral("color: @blanco/0.6; font-size: 12px;")));
    return l;
}

}  // namespace ui
