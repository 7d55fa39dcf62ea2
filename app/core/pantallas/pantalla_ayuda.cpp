/*
 * Lays out a user manual as a bar, a strip of chips, a scrolling page of numbered steps and two
 * boxes of what the role can and cannot do. What is shown follows from two values, the key in
 * clave and the global idiomaActual. A chip sets clave and calls _reconstruir, which drops the
 * whole content and builds it again. Printing asks manual() for the same manual, so paper and
 * screen agree.
 */
#include "core/pantallas/pantalla_ayuda.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pantallas/imprimir_manual.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "ui/chip_usuario.h"
#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "ui/tarjeta.h"
#include "ui/tema.h"

namespace {

// The rules find their widgets by object name and by the properties chipManual and rolAyuda; a
// name changed in the code below without changing it here loses its look with no error.
const char* kEstilo = R"(
#PantallaAyuda QPushButton[chipManual="true"] { background: transparent; color: @onSurface;
    border: 1px solid @outline; border-radius: 8px; padding: 6px 14px; font-weight: 500; }
#PantallaAyuda QPushButton[chipManual="true"]:checked { background: @secondaryContainer; color: @onSecondaryContainer;
    border-color: @secondaryContainer; }
#PantallaAyuda QLabel#tituloManual { font-size: 24px; font-weight: 700; }
#PantallaAyuda QLabel#notaIdioma { font-size: 12px; color: @onSurfaceVariant; }
#PantallaAyuda QLabel[rolAyuda="seccion"] { font-size: 17px; font-weight: 700; }
#PantallaAyuda QLabel[rolAyuda="numero"] { background: @coral; color: white; border-radius: 11px;
    font-size: 12px; font-weight: 700; }
#PantallaAyuda QLabel[rolAyuda="paso"] { font-size: 14px; }
)";

// A printer drawn in the bar's white, so the button needs no image file.
QIcon iconoImprimir() {
    QPixmap pm(48, 48);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tema::color(tema::blanco));
    p.drawRect(QRectF(14, 6, 20, 10));                       // paper in
    QPainterPath cuerpo;
    cuerpo.addRoundedRect(QRectF(4, 16, 40, 18), 4, 4);
    p.drawPath(cuerpo);
    // Painted in the bar's own colour, the slot and the two text lines look like holes cut through
    // the white.
    p.setBrush(tema::color(tema::barra));
    p.drawRect(QRectF(12, 26, 24, 4));                       // paper slot
    // Drawing order is stacking order: this sheet spans y 28 to 42 and covers the lower half of
    // the slot, y 26 to 30, so it seems to come out of it.
    p.setBrush(tema::color(tema::blanco));
    p.drawRect(QRectF(14, 28, 20, 14));                      // paper out
    p.setBrush(tema::color(tema::barra));
    p.drawRect(QRectF(17, 32, 14, 2));
    p.drawRect(QRectF(17, 36, 10, 2));
    return QIcon(pm);
}

QLabel* etiqueta(const QString& texto, const char* rol, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    // Set before the label is first shown, because a style sheet reads properties when it is
    // applied to the widget; a later change would need the style applied again.
    l->setProperty("rolAyuda", rol);
    l->setWordWrap(true);
    return l;
}

}  // namespace

PantallaAyuda::PantallaAyuda(std::shared_ptr<Usuario> usuario, QWidget* parent)
    : ui::Pantalla(QStringLiteral("PantallaAyuda"), parent), usuario_(std::move(usuario)) {
    ponerEstilo(QString::fromLatin1(kEstilo));
    // Needed before the first _reconstruir, which checks a chip and fills the page from clave.
    // Without a user the role passed is empty.
    clave = claveManualDeRol(usuario_ ? usuario_->rol : QString());
    _reconstruir();
}

const ManualM& PantallaAyuda::manual() const { return manualPorClave(clave); }

QCoro::Task<void> PantallaAyuda::imprimir() {
    // The manual is a constant of the program: it outlives this screen.
    const ManualM& m = manual();
    // Nothing after the wait touches this object, so the screen may close while the dialog is
    // open. A chip clicked meanwhile does not change what prints: m stays bound to the manual
    // chosen at the start.
    co_await imprimirManualAyuda(m);
}

void PantallaAyuda::_reconstruir() {
    // Everything is built afresh in the current language; the chip strip keeps its scroll.
    int desplazamiento = 0;
    // Null on the first call, when there is nothing to replace and the strip starts at 0.
    if (contenido_) {
        if (auto* tira = contenido_->findChild<QScrollArea*>(QStringLiteral("tiraManuales")))
            desplazamiento = tira->horizontalScrollBar()->value();
        // Hidden at once so that old and new content never show together, but deleted later: the
        // call may come from a chip inside this very content, and deleting it here would destroy
        // the button while its click is still being handled.
        contenido_->hide();
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(this);
    contenido_->setObjectName(QStringLiteral("contenidoAyuda"));
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The bar belongs to the replaced content, so its title and its button's text are made anew in
    // the current language too.
    auto* barra = new BarraApp(::tr("Help - User manuals", "Ayuda - Manuales de usuario"), true, contenido_);
    barra->agregarChip(usuario_ ? usuario_->nombre : usuarioActual);
    // The call wants one of the ready icon kinds; Atras only fills that argument, and the drawn
    // printer takes its place on the next line.
    auto* botonImprimir = barra->agregarAccion(QStringLiteral("botonImprimirManual"), iconos::Tipo::Atras,
                                               ::tr("Print / Save as PDF", "Imprimir / Guardar como PDF"));
    botonImprimir->setIcon(iconoImprimir());
    connect(botonImprimir, &QToolButton::clicked, this, [this] { imprimir(); });
    col->addWidget(barra);

    // One chip per manual, in list order, scrolling sideways when the window is narrow.
    auto* tira = new QScrollArea(contenido_);
    tira->setObjectName(QStringLiteral("tiraManuales"));
    tira->setWidgetResizable(true);
    tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tira->setFrameShape(QFrame::NoFrame);
    auto* chips = new QWidget(tira);
    auto* fila = new QHBoxLayout(chips);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(8);
    for (const ManualM& m : manualesAyuda()) {
        // "&" in a button text marks a shortcut; the titles mean the character itself.
        auto* chip = new QPushButton(m.titulo(idiomaActual).replace(QLatin1Char('&'), QStringLiteral("&&")), chips);
        chip->setObjectName(QStringLiteral("chipManual_") + m.clave);
        chip->setProperty("chipManual", true);
        chip->setCheckable(true);
        chip->setChecked(m.clave == clave);
        chip->setCursor(Qt::PointingHandCursor);
        const QString k = m.clave;
        // A click on the chip already checked unchecks it, as with any checkable button; the
        // rebuild checks it again from clave.
        connect(chip, &QPushButton::clicked, this, [this, k] {
            clave = k;
            _reconstruir();
        });
        fila->addWidget(chip);
    }
    fila->addStretch(1);
    tira->setWidget(chips);
    // The vertical scroll bar is off, so a strip lower than its row would cut the chips. The
    // height is the row's own hint, margins included, plus 12 pixels.
    tira->setFixedHeight(chips->sizeHint().height() + 12);
    col->addWidget(tira);

    auto* pagina = new QScrollArea(contenido_);
    pagina->setObjectName(QStringLiteral("paginaManual"));
    pagina->setWidgetResizable(true);
    pagina->setFrameShape(QFrame::NoFrame);
    pagina->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pagina->setWidget(_pagina());
    col->addWidget(pagina, 1);

    cuerpo()->addWidget(contenido_);
    contenido_->show();
    // Done last because a scroll bar clamps its value to its range: set on a strip not yet laid
    // out, the old position would fall back to 0.
    tira->horizontalScrollBar()->setValue(desplazamiento);
}

// Returns a widget without a parent; the scroll area that receives it in _reconstruir becomes its
// owner.
QWidget* PantallaAyuda::_pagina() {
    const ManualM& m = manual();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("hojaManual"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(20, 16, 20, 24);
    col->setSpacing(6);

    auto* titulo = new QLabel(m.titulo(idiomaActual), w);
    titulo->setObjectName(QStringLiteral("tituloManual"));
    titulo->setWordWrap(true);
    col->addWidget(titulo);
    auto* nota = new QLabel(::tr("This manual follows the language of the app (EN | ES switch).",
                                 "Este manual sigue el idioma de la app (interruptor EN | ES)."),
                            w);
    nota->setObjectName(QStringLiteral("notaIdioma"));
    nota->setWordWrap(true);
    col->addWidget(nota);
    col->addSpacing(12);

    for (const SeccionM& s : m.secciones) {
        col->addWidget(etiqueta(s.titulo(idiomaActual), "seccion", w));
        // Numbering starts again in each section: n is raised before use, so the first step reads
        // 1.
        int n = 0;
        for (const PasoM& p : s.pasos) {
            auto* renglon = new QWidget(w);
            auto* h = new QHBoxLayout(renglon);
            h->setContentsMargins(0, 2, 0, 2);
            h->setSpacing(10);
            auto* numero = new QLabel(QString::number(++n), renglon);
            numero->setProperty("rolAyuda", "numero");
            numero->setAlignment(Qt::AlignCenter);
            // Half of 22 is the 11 pixel radius in kEstilo, which makes the badge a circle; change
            // both together.
            numero->setFixedSize(22, 22);
            // Held at the top, the number stays beside the first line when a long step wraps.
            h->addWidget(numero, 0, Qt::AlignTop);
            h->addWidget(etiqueta(p.texto(idiomaActual), "paso", renglon), 1);
            col->addWidget(renglon);
        }
        col->addSpacing(14);
    }
    col->addWidget(_cajaAyuda(::tr("You can", "Sí puedes"), m.puedes, tema::verde));
    col->addSpacing(10);
    col->addWidget(_cajaAyuda(::tr("You cannot", "No puedes"), m.noPuedes, tema::rojo));
    col->addStretch(1);
    return w;
}

// Builds a framed list with one accent for its border, at 0.6 opacity, and its title, at full
// strength. With no items only the title is left. The box has no parent until the caller's layout
// adopts it.
QWidget* PantallaAyuda::_cajaAyuda(const QString& titulo, const std::vector<PasoM>& items, QRgb acento) {
    auto* caja = new QFrame;
    caja->setProperty("cajaAyuda", true);
    // The selector asks for the property because QLabel is itself a QFrame: a plain QFrame rule
    // would draw the border around each label inside the box as well.
    caja->setStyleSheet(tema::hoja(QStringLiteral("QFrame[cajaAyuda=\"true\"] { background: @tarjeta; border: 1px solid %1;"
                                                  " border-radius: 12px; }")
                                       .arg(tema::css(acento, 0.6))));
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto* t = new QLabel(titulo, caja);
    t->setObjectName(QStringLiteral("tituloCaja"));
    t->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;").arg(tema::css(acento)));
    col->addWidget(t);
    for (const PasoM& p : items) {
        auto* l = etiqueta(QStringLiteral("- ") + p.texto(idiomaActual), "paso", caja);
        l->setObjectName(QStringLiteral("itemCaja"));
        col->addWidget(l);
    }
    return caja;
}
