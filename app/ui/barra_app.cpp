#include "ui/barra_app.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "ui/idioma.h"
#include "ui/chip_usuario.h"
#include "ui/navegador.h"

namespace {
const char* kEstilo = R"(
#barraPantalla { background: #0A1F3C; }
#barraPantalla QLabel#tituloPantalla { color: #FFFFFF; font-size: 14pt; font-weight: 600; }
#barraPantalla QToolButton { background: transparent; border: none; border-radius: 18px; padding: 6px; }
#barraPantalla QToolButton:hover { background: rgba(255,255,255,0.10); }
)";
}

BarraPantalla::BarraPantalla(QWidget* pantalla, const QString& titulo, const QString& nombreChip)
    : QWidget(pantalla) {
    setObjectName(QStringLiteral("barraPantalla"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstilo));
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(6, 8, 12, 8);
    fila_->setSpacing(8);
    auto* atras = new QToolButton(this);
    atras->setObjectName(QStringLiteral("botonAtras"));
    atras->setIcon(iconos::icono(iconos::Tipo::Atras, Qt::white));
    atras->setIconSize(QSize(22, 22));
    atras->setToolTip(ui::texto("Back", "Atrás"));
    atras->setCursor(Qt::PointingHandCursor);
    QPointer<QWidget> p(pantalla);
    connect(atras, &QToolButton::clicked, this, [p] {
        if (!p) return;
        if (auto* nav = Navegador::de(p)) nav->cerrar(p);
    });
    fila_->addWidget(atras);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("tituloPantalla"));
    fila_->addWidget(titulo_, 1);
    posAcciones_ = fila_->count();
    auto* chip = chipUsuarioActual(nombreChip);
    chip->setParent(this);
    // The whole name unless it is very long; a long one is cut with an ellipsis.
    chip->setMinimumWidth(std::min(chip->sizeHint().width(), 260));
    fila_->addWidget(chip, 0, Qt::AlignVCenter);
}

QToolButton* BarraPantalla::agregarAccion(const QString& nombre, iconos::Tipo icono, const QString& ayuda) {
    auto* b = new QToolButton(this);
    b->setObjectName(nombre);
    b->setIcon(iconos::icono(icono, Qt::white));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    fila_->insertWidget(posAcciones_++, b);
    return b;
}

void BarraPantalla::setTitulo(const QString& titulo) { titulo_->setText(titulo); }
