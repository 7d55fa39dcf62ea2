// The machine's photos: the row of up to three with its hint, seen large and removed, added from
// the image picker. Each change puts the photo list on the machine and writes its slots.
#include "production/maquinas/pantalla_detalle_maquina.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/nube.h"
#include "core/textos.h"
#include "files/files.h"
#include "inventory/inventario.h"
#include "production/reglas/detalle_maquina.h"
#include "ui/avisos.h"
#include "ui/fotos_pintadas.h"
#include "ui/iconos.h"
#include "ui/tema.h"

// Empty unless a test sets it, and then _agregarFoto uses the real picker. It is static, so a test
// that sets it changes every screen until it is emptied again.
PantallaDetalleMaquina::SelectorFoto PantallaDetalleMaquina::elegirFoto;

namespace {

// One photo, fitted whole on a faint background; a tap opens it large.
class FotoMaquina final : public QAbstractButton {
public:
    FotoMaquina(QString clave, Foto foto, int indice, QWidget* parent)
        : QAbstractButton(parent), clave_(std::move(clave)), foto_(std::move(foto)) {
        setObjectName(QStringLiteral("fotoMaquina"));
        setProperty("indice", indice);
        setFixedHeight(150);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The index counts from 0 but is read aloud from 1: index 0 is "Photo 1".
        setAccessibleName(::tr(QStringLiteral("Photo "), QStringLiteral("Foto ")) + QString::number(indice + 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tema::color(tema::blanco, 0.05));
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // Asked for with the current size at each paint, because only the height is fixed and the
        // width follows the window.
        const QPixmap pm = fotoAjustada(clave_, foto_, size(), 10);
        // Centring needs the size in layout units, not pixels. On a display of ratio 2, a pixmap
        // 400 pixels wide takes 200 units, so in a widget 300 wide it starts at 50.
        const QSizeF t = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - t.width()) / 2, (height() - t.height()) / 2), pm);
        if (hasFocus()) {
            p.setPen(QPen(tema::color(tema::blanco), 2));
            // The brush of the background is still set; without this the ring would also tint the
            // photo.
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
    }

private:
    QString clave_;
    Foto foto_;
};

// A refused image gives a message and a cancelled pick gives none, but both return no bytes, so
// the caller has one case to handle. contexto is not touched here after the wait.
QCoro::Task<std::optional<QByteArray>> conElSelector(QWidget* contexto) {
    const files::PickResult r = co_await files::pickImage(78, 1280, contexto);
    if (!r.error.isEmpty()) Avisos::mostrar(mensajeFotoRechazada(r.errorCode), Avisos::Tono::Error);
    if (!r.file) co_return std::nullopt;
    co_return r.file->bytes;
}

}  // namespace

// An editor without photos sees only the add button, and anyone else the "No photos" text. With
// photos everyone gets the row and its hint, and an editor also the button while there is room.
QWidget* PantallaDetalleMaquina::_fotos(QWidget* padre) {
    const Maquina& m = *_maquina;
    auto* w = new QWidget(padre);
    w->setObjectName(QStringLiteral("seccionFotosMaquina"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (!m.fotos.isEmpty()) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        for (int i = 0; i < m.fotos.size(); ++i) {
            // The key holds the machine's name and the photo's place, such as "maq:M1:0" for the
            // first photo of M1.
            auto* f = new FotoMaquina(QStringLiteral("maq:") + m.nombre + QLatin1Char(':') + QString::number(i), m.fotos[i], i, w);
            connect(f, &QAbstractButton::clicked, this, [this, i] { _verFotoMaquina(i); });
            fila->addWidget(f, 1);
        }
        v->addLayout(fila);
        auto* pista = new QLabel(pistaFotosMaquina(), w);
        pista->setObjectName(QStringLiteral("pistaFotosMaquina"));
        pista->setWordWrap(true);
        v->addWidget(pista);
    } else if (!puedeEditar()) {
        auto* l = new QLabel(::tr("No photos", "Sin fotos"), w);
        l->setObjectName(QStringLiteral("sinFotosMaquina"));
        l->setProperty("rol", "secundario");
        v->addWidget(l);
    }
    if (puedeEditar() && m.fotos.size() < kMaxFotosMaquina) {
        auto* b = new QPushButton(iconos::icono(iconos::Tipo::Camara, tema::color(tema::primary)),
                                  ::tr("Add photo", "Agregar foto"), w);
        b->setObjectName(QStringLiteral("botonAgregarFotoMaquina"));
        b->setProperty("variante", "texto");
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this] { _agregarFoto(); });
        v->addWidget(b, 0, Qt::AlignLeft);
    }
    return w;
}

QCoro::Task<> PantallaDetalleMaquina::_verFotoMaquina(int indice) {
    // The index was fixed when the row was built, and the list may have become shorter since.
    if (indice < 0 || indice >= _maquina->fotos.size()) co_return;
    QPointer<PantallaDetalleMaquina> self(this);
    // A copy, since it must outlast the viewer and is what the photo is looked up by afterwards.
    const Foto foto = _maquina->fotos[indice];
    const bool editable = puedeEditar();
    bool quitar = false;
    // The viewer's callback only marks the wish to remove; the change is made after the viewer has
    // ended. quitar lives in the coroutine's frame, which is kept during the wait.
    co_await verFotoGrande(window(), foto, editable, [&quitar](const Foto&) { quitar = true; });
    if (!self || !quitar) co_return;
    // By the photo itself: the list may have changed while the viewer was open.
    const auto m = _maquina.tomar();
    if (!m || !cambioGuardable()) co_return;
    ListaFotos fotos = m->fotos;
    // If the photo opened was at 2 and the one at 0 was removed meanwhile, it is found at 1. If it
    // is gone already there is nothing to do. Of two equal photos the first is removed, which
    // leaves the same pictures.
    const qsizetype i = fotos.indexOf(foto);
    if (i < 0) co_return;
    fotos.removeAt(i);
    aplicarPlan(planFotosMaquina(m, std::move(fotos)));
    reconstruir();
}

QCoro::Task<> PantallaDetalleMaquina::_agregarFoto() {
    QPointer<PantallaDetalleMaquina> self(this);
    // A named task: gcc 12 destroys a conditional's temporary twice across co_await.
    QCoro::Task<std::optional<QByteArray>> pedida = elegirFoto ? elegirFoto(this) : conElSelector(this);
    const auto elegida = co_await std::move(pedida);
    // An image picked after the screen closed is dropped.
    if (!self || !elegida) co_return;
    // The limit is tested again although the button was offered under it, because another photo
    // may have been added while the picker was open.
    const auto m = _maquina.tomar();
    if (!m || m->fotos.size() >= kMaxFotosMaquina || !cambioGuardable()) co_return;
    // A photo too large for its slot would show here and be stored nowhere.
    if ((elegida->size() + 2) / 3 * 4 > Nube::kMaxBase64) {
        // The size compared is that of the base64 text, 4 characters for every 3 bytes or part of
        // them: 10 bytes give (10 + 2) / 3 * 4 = 16. A text exactly at the limit is accepted.
        Avisos::mostrar(::tr("The photo is too large to store", "La foto es demasiado grande para guardarse"),
                        Avisos::Tono::Error);
        co_return;
    }
    // The change is made on a copy and reaches the machine through the plan. Adding at the end
    // leaves the other photos at their index.
    ListaFotos fotos = m->fotos;
    fotos.append(Foto(*elegida));
    aplicarPlan(planFotosMaquina(m, std::move(fotos)));
    reconstruir();
}
