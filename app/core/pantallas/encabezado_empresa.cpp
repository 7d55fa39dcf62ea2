#include "core/pantallas/encabezado_empresa.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QTimer>

#include <coroutine>
#include <memory>

#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "core/nube.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "ui/avisos.h"

namespace {

const QString kSinNombre = QStringLiteral("Warehouse Materials");
const QString kIdLogo = QStringLiteral("logo_empresa");
// A logo write that the database has not confirmed by then counts as failed.
constexpr std::chrono::milliseconds kEsperaLogo{15000};

QString textoDe(const docstore::Value& v) { return Nube::_texto(v); }

// The stored logo text as an image; a null image when it is no Base64 or no picture.
QImage imagenDeBase64(const QString& datos) {
    if (datos.isEmpty()) return {};
    auto r = QByteArray::fromBase64Encoding(datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return {};
    return QImage::fromData(*r);
}

class VistaNombreEmpresa final : public QLabel {
public:
    VistaNombreEmpresa(const EstiloNombreEmpresa& e, QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("nombreEmpresa"));
        QFont f = font();
        f.setPointSizeF(e.puntos);
        f.setWeight(e.peso);
        setFont(f);
        // Its own sheet: the screens' sheets would otherwise win over the palette.
        setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); font-size: %5pt; font-weight: %6; background: transparent;")
                          .arg(e.color.red())
                          .arg(e.color.green())
                          .arg(e.color.blue())
                          .arg(e.color.alpha())
                          .arg(e.puntos)
                          .arg(int(e.peso)));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(0);
        poner({});
        if (Nube::empresaActual.isEmpty()) return;
        reg_ = docConfigEmpresa().addSnapshotListener(
            this, [this](const docstore::DocumentSnapshot& s) { poner(textoDe(s.get(QStringLiteral("cliente")))); },
            [this](const docstore::Status&) { poner({}); });
    }
    QString textoCompleto() const { return completo_; }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(completo_) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        cortar();
    }

private:
    void poner(const QString& cliente) {
        completo_ = cliente.isEmpty() ? kSinNombre : cliente;
        setToolTip(completo_);
        setAccessibleName(completo_);
        updateGeometry();
        cortar();
    }
    void cortar() { setText(fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(0, width()))); }

    QString completo_;
    docstore::ListenerRegistration reg_;
};

class VistaLogoEmpresa final : public QWidget {
public:
    // respaldo empty: nothing (zero size) where the fallback would show.
    VistaLogoEmpresa(QByteArray respaldo, int alto, int espacioDerecho, QWidget* parent)
        : QWidget(parent), alto_(alto), espacio_(espacioDerecho) {
        setObjectName(QStringLiteral("logoEmpresa"));
        if (!respaldo.isEmpty()) respaldo_ = QImage::fromData(respaldo);
        mostrar({});
        if (Nube::empresaActual.isEmpty()) return;
        regConfig_ = docConfigEmpresa().addSnapshotListener(
            this, [this](const docstore::DocumentSnapshot& s) { seguirLogo(textoDe(s.get(QStringLiteral("logoId")))); },
            [this](const docstore::Status&) { seguirLogo({}); });
    }
    bool muestraLogoPropio() const { return !propio_.isNull(); }
    QSize sizeHint() const override { return tamano_; }
    QSize minimumSizeHint() const override { return tamano_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!propio_.isNull()) {
            const QSize img = propio_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            const QRectF caja(0, (height() - alto_ - 4) / 2.0, img.width() + 4, alto_ + 4);
            QPainterPath borde;
            borde.addRoundedRect(caja, 6, 6);
            p.setClipPath(borde);
            p.fillRect(caja, Qt::white);
            p.drawImage(QRectF(caja.x() + 2, caja.y() + 2, img.width(), img.height()), propio_);
        } else if (!respaldo_.isNull()) {
            const QSize img = respaldo_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            p.drawImage(QRectF(0, (height() - alto_) / 2.0, img.width(), img.height()), respaldo_);
        }
    }

private:
    void seguirLogo(const QString& id) {
        if (id == idLogo_ && (regLogo_.isActive() || id.isEmpty())) return;
        idLogo_ = id;
        regLogo_.remove();
        mostrar({});
        if (id.isEmpty()) return;
        regLogo_ = docFotoEmpresa(id).addSnapshotListener(
            this, [this](const docstore::DocumentSnapshot& s) { mostrar(imagenDeBase64(textoDe(s.get(QStringLiteral("datos"))))); },
            [this](const docstore::Status&) { mostrar({}); });
    }
    void mostrar(QImage img) {
        propio_ = std::move(img);
        if (!propio_.isNull()) {
            const QSize s = propio_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            tamano_ = QSize(s.width() + 4 + espacio_, alto_ + 4);
        } else if (!respaldo_.isNull()) {
            const QSize s = respaldo_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            tamano_ = QSize(s.width(), alto_);
        } else {
            tamano_ = QSize(0, 0);
        }
        setProperty("logoPropio", !propio_.isNull());
        setFixedSize(tamano_);
        setVisible(!tamano_.isEmpty() || isVisible());
        updateGeometry();
        update();
    }

    int alto_;
    int espacio_;
    QImage respaldo_;
    QImage propio_;
    QSize tamano_;
    QString idLogo_;
    docstore::ListenerRegistration regConfig_;
    docstore::ListenerRegistration regLogo_;
};

// Resumes once the dialog has finished, or with Rejected when it is destroyed first (with its
// window). A queued wait on the dialog itself would be dropped when the dialog is deleted
// right after closing, and the flow would never go on.
class FinDeDialogo {
public:
    explicit FinDeDialogo(QDialog* d) : d_(d) {}
    bool await_ready() const noexcept { return d_.isNull(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto una = std::make_shared<bool>(false);
        auto fin = [this, h, una](int codigo) {
            if (std::exchange(*una, true)) return;
            codigo_ = codigo;
            // Outside the dialog's own signal, so the dialog has finished its work first.
            QTimer::singleShot(0, [h] { h.resume(); });
        };
        QObject::connect(d_, &QDialog::finished, fin);
        QObject::connect(d_, &QObject::destroyed, [fin] { fin(QDialog::Rejected); });
    }
    int await_resume() const noexcept { return codigo_; }

private:
    QPointer<QDialog> d_;
    int codigo_ = QDialog::Rejected;
};

QCoro::Task<std::optional<QByteArray>> elegirConDialogo(QWidget* contexto, int, int) {
    // A desktop picker returns the chosen file unchanged; quality and width are not applied.
    QPointer<QFileDialog> d = new QFileDialog(contexto ? contexto->window() : nullptr,
                                              ::tr("Pick the company logo", "Elige el logo de la empresa"));
    d->setObjectName(QStringLiteral("selectorLogo"));
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilter(::tr("Images", "Imágenes") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    // The dialog belongs to the window; it leaves with the screen that opened it.
    if (contexto) QObject::connect(contexto, &QObject::destroyed, d, &QDialog::reject);
    d->open();
    const int r = co_await FinDeDialogo(d.data());
    const QStringList elegidos = d ? d->selectedFiles() : QStringList();
    if (d) d->deleteLater();
    if (r != QDialog::Accepted || elegidos.isEmpty()) co_return std::nullopt;
    QFile f(elegidos.first());
    if (!f.open(QIODevice::ReadOnly)) co_return QByteArray();
    co_return f.readAll();
}

}  // namespace

SelectorImagen elegirImagenLogo = elegirConDialogo;

QWidget* nombreEmpresa85(const EstiloNombreEmpresa& estilo, QWidget* parent) {
    return new VistaNombreEmpresa(estilo, parent);
}

QWidget* logoEncabezado85(const QByteArray& respaldo, int alto, QWidget* parent) {
    return new VistaLogoEmpresa(respaldo, alto, 0, parent);
}

QWidget* imagenLogoEmpresa(QWidget* parent) { return new VistaLogoEmpresa({}, 54, 8, parent); }

QCoro::Task<QString> _subirLogo85(QWidget* contexto) {
    const QString fallo = ::tr("Could not save the logo. Check the connection.",
                               "No se pudo guardar el logo. Revisa la conexión.");
    const QPointer<QWidget> pantalla(contexto);
    std::optional<QByteArray> elegida;
    try {
        elegida = co_await elegirImagenLogo(contexto, 70, 512);
    } catch (...) {
        co_return fallo;
    }
    // The screen that asked went away meanwhile (the session closed): nothing is saved.
    if (contexto && !pantalla) co_return QString();
    if (!elegida) co_return QString();
    if (elegida->isEmpty())
        co_return ::tr("That image could not be read; pick another one", "Esa imagen no se pudo leer; elige otra");
    const QString datos = QString::fromLatin1(elegida->toBase64());
    if (datos.size() > kMaxBase64Logo)
        co_return ::tr("That image is too large; pick a smaller one", "Esa imagen es muy grande; elige una más chica");
    docstore::Map doc;
    doc.insert(QStringLiteral("tipo"), QStringLiteral("logo"));
    doc.insert(QStringLiteral("codigo"), QStringLiteral("empresa"));
    doc.insert(QStringLiteral("indice"), 0);
    doc.insert(QStringLiteral("datos"), datos);
    const docstore::Status s1 = co_await docFotoEmpresa(kIdLogo).set(doc).wait(kEsperaLogo);
    if (!s1.ok()) co_return fallo;
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), kIdLogo);
    const docstore::Status s2 = co_await docConfigEmpresa().set(merge, true).wait(kEsperaLogo);
    if (!s2.ok()) co_return fallo;
    co_return ::tr("Logo saved", "Logo guardado");
}

// One settings document per company; the header reads cliente and logoId from it.
docstore::DocumentReference docConfigEmpresa() { return Nube::col(QStringLiteral("config")).document(QStringLiteral("general")); }

docstore::DocumentReference docFotoEmpresa(const QString& id) { return Nube::col(QStringLiteral("fotos")).document(id); }

QCoro::Task<QString> _quitarLogo85() {
    const QString fallo = ::tr("Could not remove the logo. Check the connection.",
                               "No se pudo quitar el logo. Revisa la conexión.");
    const docstore::Status s1 = co_await docFotoEmpresa(kIdLogo).remove().wait(kEsperaLogo);
    if (!s1.ok()) co_return fallo;
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), docstore::Value::deleteField());
    const docstore::Status s2 = co_await docConfigEmpresa().set(merge, true).wait(kEsperaLogo);
    if (!s2.ok()) co_return fallo;
    co_return ::tr("Logo removed", "Logo quitado");
}

namespace {
const char* kEstiloEmpresa = R"(
#PantallaEmpresa { background: #0A141F; }
#PantallaEmpresa #tarjetaEmpresa { background: #16283D; border-radius: 12px; }
#PantallaEmpresa QLabel { background: transparent; color: #FFFFFF; }
#PantallaEmpresa QLabel#notaEmpresa { color: rgba(255,255,255,0.65); }
#PantallaEmpresa QPushButton { background: #264777; color: #FFFFFF; border: none; border-radius: 8px; padding: 9px 14px; }
#PantallaEmpresa QPushButton:hover { background: #2F5790; }
#PantallaEmpresa QPushButton#botonSubirLogo { background: #F0564C; font-weight: bold; }
#PantallaEmpresa QPushButton#botonSubirLogo:hover { background: #F26B62; }
#PantallaEmpresa QPushButton:disabled { background: #2A3442; color: rgba(255,255,255,0.4); }
)";
}  // namespace

PantallaEmpresa::PantallaEmpresa(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PantallaEmpresa"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kEstiloEmpresa));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new BarraPantalla(this, ::tr("Company", "Empresa"), usuarioActual));

    auto* tarjeta = new QWidget(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaEmpresa"));
    tarjeta->setAttribute(Qt::WA_StyledBackground);
    tarjeta->setMaximumWidth(640);
    auto* t = new QVBoxLayout(tarjeta);
    t->setContentsMargins(20, 20, 20, 20);
    t->setSpacing(12);
    EstiloNombreEmpresa estilo;
    estilo.puntos = 15;
    estilo.peso = QFont::DemiBold;
    estilo.color = Qt::white;
    t->addWidget(nombreEmpresa85(estilo, tarjeta));
    auto* fila = new QHBoxLayout;
    fila->addWidget(imagenLogoEmpresa(tarjeta));
    auto* nota = new QLabel(::tr("The logo shows on the sign-in card and in the main screen's title row.",
                                 "El logo se muestra en la tarjeta de inicio de sesión y en el título de la pantalla principal."),
                            tarjeta);
    nota->setObjectName(QStringLiteral("notaEmpresa"));
    nota->setWordWrap(true);
    fila->addWidget(nota, 1);
    t->addLayout(fila);
    auto* botones = new QHBoxLayout;
    auto* subir = new QPushButton(iconos::icono(iconos::Tipo::Imagen, Qt::white), ::tr("Upload logo", "Subir logo"), tarjeta);
    subir->setObjectName(QStringLiteral("botonSubirLogo"));
    auto* quitar = new QPushButton(iconos::icono(iconos::Tipo::Basura, Qt::white), ::tr("Remove logo", "Quitar logo"), tarjeta);
    quitar->setObjectName(QStringLiteral("botonQuitarLogo"));
    botones->addWidget(subir);
    botones->addWidget(quitar);
    botones->addStretch();
    t->addLayout(botones);
    _botonSubir = subir;
    _botonQuitar = quitar;
    connect(subir, &QPushButton::clicked, this, [this] { _subir(); });
    connect(quitar, &QPushButton::clicked, this, [this] { _quitar(); });

    auto* marco = new QHBoxLayout;
    marco->setContentsMargins(16, 16, 16, 16);
    marco->addWidget(tarjeta, 1, Qt::AlignTop);
    v->addLayout(marco);
    v->addStretch();
}

QCoro::Task<> PantallaEmpresa::_subir() {
    QPointer<PantallaEmpresa> self(this);
    _botonSubir->setEnabled(false);
    _botonQuitar->setEnabled(false);
    const QString mensaje = co_await _subirLogo85(this);
    if (!self) co_return;
    _botonSubir->setEnabled(true);
    _botonQuitar->setEnabled(true);
    if (!mensaje.isEmpty()) Avisos::mostrar(mensaje);
}

QCoro::Task<> PantallaEmpresa::_quitar() {
    QPointer<PantallaEmpresa> self(this);
    _botonSubir->setEnabled(false);
    _botonQuitar->setEnabled(false);
    const QString mensaje = co_await _quitarLogo85();
    if (!self) co_return;
    _botonSubir->setEnabled(true);
    _botonQuitar->setEnabled(true);
    if (!mensaje.isEmpty()) Avisos::mostrar(mensaje);
}
