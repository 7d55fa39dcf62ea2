/*
 * Builds a strip of photo thumbnails, with a button to add one or a text for an empty strip, and
 * shows a single photo large in a dialog. The constructor makes the buttons from the list it is
 * given; a press goes through _ver to verFotoGrande along with the editable flag and the removal
 * callback. The viewer runs on as a separate coroutine and reports a removal through that
 * callback, without touching the strip. A changed list therefore needs a new strip.
 */
#include "inventory/materiales/seccion_fotos.h"

#include "ui/iconos.h"
#include "core/textos.h"
#include "inventory/inventario.h"
#include "ui/fotos_pintadas.h"
#include "ui/dialogo.h"
#include "ui/flujo.h"
#include "ui/tema.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The @ names are not Qt style sheet syntax, so this text must go through tema::hoja before it is
// set. The # selectors match the object names given below; renaming one side alone loses the
// style.
const char* kEstilo = R"(
QToolButton#miniaturaFoto { border: none; padding: 0; background: transparent; border-radius: 10px; }
QToolButton#botonAgregarFoto { border: 1px solid @blanco/0.24; border-radius: 10px; background: transparent;
  color: @onSurfaceVariant; font-size: 12px; padding: 0; }
QToolButton#botonAgregarFoto:hover { background: @blanco/0.06; }
QLabel#sinFotos { color: @onSurfaceVariant; }
)";

}  // namespace

// The viewer is its own task: the section may be rebuilt away while it is open, and the
// removal is reported after the viewer has closed.
QCoro::Task<> verFotoGrande(QWidget* ventanaDada, Foto foto, bool editable, std::function<void(const Foto&)> alQuitar) {
    QPointer<QWidget> ventana(ventanaDada);
    QPointer<ui::Dialogo<bool>> d = new ui::Dialogo<bool>(ventana);
    d->setObjectName(QStringLiteral("visorFoto"));
    d->layout()->setContentsMargins(12, 12, 12, 12);
    // The photo gets at most 720 x 540, or 85% of a smaller window: a 600 x 500 window gives 510 x
    // 425. boundedTo limits each side by itself, so a wide, low window cuts only the height.
    QSize caja(720, 540);
    if (ventana) caja = caja.boundedTo(ventana->window()->size() * 0.85);
    auto* img = new QLabel(d);
    img->setObjectName(QStringLiteral("fotoGrande"));
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(fotoAjustada(QStringLiteral("visor"), foto, caja, 10));
    img->setAccessibleName(::tr("Photo", "Foto"));
    d->cuerpo()->addWidget(img);
    if (editable)
        d->agregarBoton(::tr("Remove photo", "Quitar foto"), QStringLiteral("botonQuitarFoto"), QStringLiteral("peligro"),
                        [d] { if (d) d->responder(true); });
    d->agregarBoton(::tr("Close", "Cerrar"), QStringLiteral("botonCerrarVisor"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); }, true);
    const auto quitar = co_await d->respuesta();
    // An empty answer counts as false, so only the remove button leads to the callback. foto and
    // alQuitar are by-value parameters kept in the coroutine, so they outlive the strip that
    // passed them.
    if (quitar.value_or(false) && alQuitar) alQuitar(foto);
}

SeccionFotos::SeccionFotos(ListaFotos fotos_, bool editable_, std::function<void()> alAgregar_,
                           std::function<void(const Foto&)> alQuitar_, QWidget* parent)
    : QWidget(parent),
      fotos(std::move(fotos_)),
      editable(editable_),
      alAgregar(std::move(alAgregar_)),
      alQuitar(std::move(alQuitar_)) {
    setObjectName(QStringLiteral("seccionFotos"));
    setStyleSheet(tema::hoja(QString::fromLatin1(kEstilo)));
    auto* flujo = new DisposicionFlujo(this, 8, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < fotos.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("miniaturaFoto"));
        b->setProperty("indice", i);
        b->setFixedSize(kLado, kLado);
        b->setIconSize(QSize(kLado, kLado));
        b->setIcon(QIcon(fotoCubriendo(QStringLiteral("tira:%1").arg(i), fotos[i], QSize(kLado, kLado), 10)));
        b->setCursor(Qt::PointingHandCursor);
        b->setAccessibleName(::tr("Photo %1", "Foto %1").arg(i + 1));
        // The list is const, so slot i means the same photo at any later click.
        connect(b, &QToolButton::clicked, this, [this, i] { _ver(i); });
        flujo->addWidget(b);
    }
    // With a limit of 3, two photos still leave the add button and three hide it.
    if (editable && fotos.size() < kMaxFotos) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("botonAgregarFoto"));
        b->setFixedSize(kLado, kLado);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(iconos::icono(iconos::Tipo::Camara, tema::color(tema::onSurfaceVariant), 28));
        b->setIconSize(QSize(28, 28));
        b->setText(::tr("Add", "Agregar"));
        b->setAccessibleName(::tr("Add photo", "Agregar foto"));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this] {
            if (alAgregar) alAgregar();
        });
        flujo->addWidget(b);
    }
    if (fotos.isEmpty() && !editable) {
        auto* l = new QLabel(::tr("No photos", "Sin fotos"), this);
        l->setObjectName(QStringLiteral("sinFotos"));
        flujo->addWidget(l);
    }
}

// The task is dropped, but a QCoro task starts at once and runs on without its handle.
void SeccionFotos::_ver(int indice) {
    if (indice < 0 || indice >= fotos.size()) return;
    verFotoGrande(window(), fotos[indice], editable, alQuitar);
}

// The strip has no parent yet: the caller must place it in a layout or give it one.
QWidget* nuevaSeccionFotos(const ListaFotos& fotos, bool editable, std::function<void()> agregar,
                           std::function<void(const Foto& foto)> quitar) {
    return new SeccionFotos(fotos, editable, std::move(agregar), std::move(quitar));
}
