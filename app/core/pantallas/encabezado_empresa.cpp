/*
 * Shows the company's name and logo in headers and lets the user change the logo from a company
 * screen. The name and logo widgets follow the company record through Nube's streams and redraw
 * themselves, so the upload and removal code does not touch them. An upload goes from the picker
 * through size and format checks to Nube::guardarLogo. Both operations return the message to
 * display, where an empty text means there is nothing to say, and the screen keeps its buttons
 * disabled while one runs.
 */
#include "core/pantallas/encabezado_empresa.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "core/nube.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "files/files.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/iconos.h"
#include "ui/texto_acotado.h"

namespace {

// Stands in for the name until the record arrives, and whenever the record has an empty one.
const QString kSinNombre = QStringLiteral("Warehouse Materials");

// The stored logo text as an image; a null image when it is no Base64 or no picture.
QImage imagenDeBase64(const QString& datos) {
    if (datos.isEmpty()) return {};
    // The strict option matters: by default Qt skips invalid characters and would decode damaged
    // text into other bytes.
    auto r = QByteArray::fromBase64Encoding(datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return {};
    return QImage::fromData(*r);
}

// One-line label that follows the company name for as long as it listens.
class VistaNombreEmpresa final : public ui::EtiquetaLinea {
public:
    VistaNombreEmpresa(const EstiloNombreEmpresa& e, QWidget* parent) : ui::EtiquetaLinea({}, parent) {
        setObjectName(QStringLiteral("nombreEmpresa"));
        // Its own sheet, in logical pixels like every text of the app: the screens' sheets would
        // otherwise win over the font and the palette.
        setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                          .arg(tema::css(e.color))
                          .arg(e.px)
                          .arg(int(e.peso)));
        // An ignored width with no minimum lets the layout make the label narrower than its text,
        // so a long company name does not widen the header.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(0);
        // Gives the label its placeholder before the stream has delivered anything.
        poner({});
        escucha_ = Nube::empresaStream(this, [this](const ConfigEmpresa& c) { poner(c.cliente); });
    }
    QString textoCompleto() const { return texto(); }

private:
    void poner(const QString& cliente) { setTexto(cliente.isEmpty() ? kSinNombre : cliente); }

    Nube::Escucha escucha_;
};

// Draws the company's own logo, or the fallback picture while there is none. Two listeners are
// chained: the company record gives the logo's identifier, and that identifier opens the stream
// carrying the image text. Each change of picture also changes the widget's fixed size.
class VistaLogoEmpresa final : public QWidget {
public:
    // respaldo empty: nothing (zero size) where the fallback would show.
    VistaLogoEmpresa(QByteArray respaldo, int alto, int espacioDerecho, QWidget* parent)
        : QWidget(parent), alto_(alto), espacio_(espacioDerecho) {
        setObjectName(QStringLiteral("logoEmpresa"));
        if (!respaldo.isEmpty()) respaldo_ = QImage::fromData(respaldo);
        setAccessibleName(::tr("Company logo", "Logo de la empresa"));
        // Sets the first size from the fallback, so respaldo_ has to be loaded before this call.
        mostrar({});
        escuchaConfig_ = Nube::empresaStream(this, [this](const ConfigEmpresa& c) { seguirLogo(c.logoId); });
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
            // The width limit is so large that the height decides: a 400 x 200 picture at alto_ 54
            // becomes 108 x 54. mostrar does the same sum for the widget's size, so the two must
            // change together.
            const QSize img = propio_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            // The white box leaves 2 pixels around the picture on each side, hence the 4 added to
            // width and height.
            const QRectF caja(0, (height() - alto_ - 4) / 2.0, img.width() + 4, alto_ + 4);
            QPainterPath borde;
            borde.addRoundedRect(caja, 6, 6);
            // Clipping comes before both the fill and the picture, so the logo's corners are
            // rounded as well.
            p.setClipPath(borde);
            p.fillRect(caja, tema::color(tema::blanco));
            p.drawImage(QRectF(caja.x() + 2, caja.y() + 2, img.width(), img.height()), propio_);
        } else if (!respaldo_.isNull()) {
            const QSize img = respaldo_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            p.drawImage(QRectF(0, (height() - alto_) / 2.0, img.width(), img.height()), respaldo_);
        }
    }

private:
    void seguirLogo(const QString& id) {
        // The company record can change for reasons other than the logo; reopening the stream then
        // would blank the picture for nothing. The same identifier is followed again only if its
        // listener is no longer active.
        if (id == idLogo_ && (escuchaLogo_.activa() || id.isEmpty())) return;
        idLogo_ = id;
        // The old listener is closed first, so that late data of the previous logo does not
        // replace the new one.
        escuchaLogo_.cerrar();
        // Goes back to the fallback until the new logo's data arrives.
        mostrar({});
        escuchaLogo_ = Nube::logoStream(this, id, [this](const QString& datos) { mostrar(imagenDeBase64(datos)); });
    }
    // The one place where the picture changes, which keeps propio_, tamano_ and the fixed size in
    // step. A null image, whether from an absent logo or from undecodable text, selects the
    // fallback.
    void mostrar(QImage img) {
        propio_ = std::move(img);
        if (!propio_.isNull()) {
            const QSize s = propio_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            // The 400 x 200 picture at height 54 with espacio_ 8 gives 120 x 58. The fallback
            // below gets neither the margin nor the space.
            tamano_ = QSize(s.width() + 4 + espacio_, alto_ + 4);
        } else if (!respaldo_.isNull()) {
            const QSize s = respaldo_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            tamano_ = QSize(s.width(), alto_);
        } else {
            tamano_ = QSize(0, 0);
        }
        setProperty("logoPropio", !propio_.isNull());
        setFixedSize(tamano_);
        // An empty widget that is not yet visible stays hidden; one already on screen remains
        // visible at zero size.
        setVisible(!tamano_.isEmpty() || isVisible());
        updateGeometry();
        update();
    }

    // Height of the picture itself, without the margin of the white box.
    int alto_;
    // Blank pixels kept to the right of the company's own logo.
    int espacio_;
    QImage respaldo_;
    QImage propio_;
    QSize tamano_;
    // Identifier of the logo last followed, compared with each new record in seguirLogo.
    QString idLogo_;
    Nube::Escucha escuchaConfig_;
    Nube::Escucha escuchaLogo_;
};

// The result has three states that _subirLogo85 tells apart: bytes for a chosen file, an empty
// array for a failure, and no value when nothing was chosen.
QCoro::Task<std::optional<QByteArray>> elegirConServicio(QWidget* contexto, int calidad, int anchoMaximo) {
    // The desktop picker returns the chosen file unchanged or re-encoded to the quality and width.
    const files::PickResult r = co_await files::pickImage(calidad, anchoMaximo, contexto);
    if (r.file) co_return r.file->bytes;
    // A file that could not be read, or no picker at all: nothing to show of it but that.
    if (!r.error.isEmpty()) co_return QByteArray();
    co_return std::nullopt;
}

}  // namespace

// A variable rather than a plain function: _subirLogo85 calls whatever picker it holds at that
// moment.
SelectorImagen elegirImagenLogo = elegirConServicio;

QWidget* nombreEmpresa85(const EstiloNombreEmpresa& estilo, QWidget* parent) {
    return new VistaNombreEmpresa(estilo, parent);
}

QWidget* logoEncabezado85(const QByteArray& respaldo, int alto, QWidget* parent) {
    return new VistaLogoEmpresa(respaldo, alto, 0, parent);
}

// With no fallback the widget takes no room until a logo arrives; then the picture is 54 high with
// 8 pixels free to its right.
QWidget* imagenLogoEmpresa(QWidget* parent) { return new VistaLogoEmpresa({}, 54, 8, parent); }

// Picks, checks and stores a logo, then returns the text to show. An empty text means the user
// chose nothing or the asking screen is gone.
QCoro::Task<QString> _subirLogo85(QWidget* contexto) {
    const QString fallo = ::tr("Could not save the logo. Check the connection.",
                               "No se pudo guardar el logo. Revisa la conexión.");
    // Follows the widget across the wait for the picker, during which it may be destroyed; the raw
    // pointer alone could not tell.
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
    // Must follow the test for no value, since it dereferences the optional.
    if (elegida->isEmpty())
        co_return ::tr("That image could not be read; pick another one", "Esa imagen no se pudo leer; elige otra");
    const QString datos = QString::fromLatin1(elegida->toBase64());
    // The limit applies to the Base64 text, which is a third longer than the file: 300,000 bytes
    // make 400,000 characters.
    if (datos.size() > Nube::kMaxBase64Logo)
        co_return ::tr("That image is too large; pick a smaller one", "Esa imagen es muy grande; elige una más chica");
    // What the headers could not draw is no logo.
    if (QImage::fromData(*elegida).isNull())
        co_return ::tr("That file is not an image; pick another one", "Ese archivo no es una imagen; elige otro");
    // Awaited into a name first: gcc 12 mishandles an awaited temporary in a switch.
    const Nube::EscrituraLogo r = co_await Nube::guardarLogo(datos);
    switch (r) {
    case Nube::EscrituraLogo::Hecha: co_return ::tr("Logo saved", "Logo guardado");
    case Nube::EscrituraLogo::EnCamino:
        co_return ::tr("The logo will be saved when the connection returns", "El logo se guardará cuando vuelva la conexión");
    // Leaves the switch for the shared failure text, the same one used when the picker throws.
    case Nube::EscrituraLogo::Fallida: break;
    }
    co_return fallo;
}

QCoro::Task<QString> _quitarLogo85() {
    // The outcome has the same three cases as a save: done, waiting for the connection, or failed.
    const Nube::EscrituraLogo r = co_await Nube::quitarLogo();
    switch (r) {
    case Nube::EscrituraLogo::Hecha: co_return ::tr("Logo removed", "Logo quitado");
    case Nube::EscrituraLogo::EnCamino:
        co_return ::tr("The logo will be removed when the connection returns", "El logo se quitará cuando vuelva la conexión");
    case Nube::EscrituraLogo::Fallida: break;
    }
    co_return ::tr("Could not remove the logo. Check the connection.", "No se pudo quitar el logo. Revisa la conexión.");
}

namespace {
// The names with @ are not Qt style syntax, so this text has to go through ponerEstilo and not
// straight to setStyleSheet. The # selectors depend on the object names set in the constructor.
const char* kEstiloEmpresa = R"(
#PantallaEmpresa #tarjetaEmpresa { background: @tarjeta; border-radius: 12px; }
#PantallaEmpresa QLabel { background: transparent; color: @blanco; }
#PantallaEmpresa QLabel#notaEmpresa { color: @blanco/0.65; }
#PantallaEmpresa QPushButton { background: @primaryContainer; color: @blanco; border: none; border-radius: 8px; padding: 9px 14px; }
#PantallaEmpresa QPushButton:hover { background: @botonHover; }
#PantallaEmpresa QPushButton#botonSubirLogo { background: @coral; font-weight: bold; }
#PantallaEmpresa QPushButton#botonSubirLogo:hover { background: @coralHover; }
#PantallaEmpresa QPushButton:disabled { background: @botonApagado; color: @blanco/0.4; }
)";
}  // namespace

// Builds the card with the live name, the logo beside its note and the two buttons. The name and
// logo widgets subscribe by themselves, so nothing here has to load or refresh them.
PantallaEmpresa::PantallaEmpresa(QWidget* parent) : ui::Pantalla(QStringLiteral("PantallaEmpresa"), parent) {
    ponerEstilo(QString::fromLatin1(kEstiloEmpresa));
    ponerBarra(::tr("Company", "Empresa"))->agregarChip(usuarioActual);

    auto* tarjeta = new QWidget(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaEmpresa"));
    // Has the card paint the background and rounded corners given by the style sheet.
    tarjeta->setAttribute(Qt::WA_StyledBackground);
    tarjeta->setMaximumWidth(640);
    auto* t = new QVBoxLayout(tarjeta);
    t->setContentsMargins(20, 20, 20, 20);
    t->setSpacing(12);
    EstiloNombreEmpresa estilo;
    estilo.px = 15;
    estilo.peso = QFont::DemiBold;
    estilo.color = tema::color(tema::blanco);
    t->addWidget(nombreEmpresa85(estilo, tarjeta));
    auto* fila = new QHBoxLayout;
    fila->addWidget(imagenLogoEmpresa(tarjeta));
    auto* nota = new QLabel(::tr("The logo shows on the sign-in card and in the main screen's title row.",
                                 "El logo se muestra en la tarjeta de inicio de sesión y en el título de la pantalla principal."),
                            tarjeta);
    nota->setObjectName(QStringLiteral("notaEmpresa"));
    nota->setWordWrap(true);
    // The stretch gives the note the width the logo leaves, so it rewraps when a logo appears.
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
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on after its
    // handle is gone.
    connect(subir, &QPushButton::clicked, this, [this] { _subir(); });
    connect(quitar, &QPushButton::clicked, this, [this] { _quitar(); });

    auto* marco = new QHBoxLayout;
    marco->setContentsMargins(16, 16, 16, 16);
    marco->addWidget(tarjeta, 1, Qt::AlignTop);
    cuerpo()->addLayout(marco);
    cuerpo()->addStretch();
}

// Runs one upload from click to notice. Both buttons are disabled before the first wait, so a
// second upload or a removal cannot start from this screen meanwhile.
QCoro::Task<> PantallaEmpresa::_subir() {
    QPointer<PantallaEmpresa> self(this);
    _botonSubir->setEnabled(false);
    _botonQuitar->setEnabled(false);
    const QString mensaje = co_await _subirLogo85(this);
    // The screen may have been closed during the wait; its members must not be touched then, and
    // no notice is shown.
    if (!self) co_return;
    _botonSubir->setEnabled(true);
    _botonQuitar->setEnabled(true);
    // Cancelling the picker gives an empty text and so passes without a notice.
    if (!mensaje.isEmpty()) Avisos::mostrar(mensaje);
}

// Follows the same steps as _subir: disable, wait, check that the screen still exists, enable,
// report. The check has to stay between the wait and the first use of a button.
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
