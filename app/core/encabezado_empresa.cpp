/*
 * Shows the current company's name and logo as live widgets, and saves or removes the logo. Both
 * widgets listen to the company's configuration document from construction, provided a company is
 * set; the logo widget follows the id found there to a second document that holds the picture as
 * Base64 text. Saving and removing only write to those documents: what is on screen changes when
 * the listeners report it, not through a call from here. The images built into the program are
 * read once each and shared by reference.
 */
#include "core/encabezado_empresa.h"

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
#include <QCoro/QCoroSignal>

#include "core/nube.h"
#include "core/textos.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that has to be found at
// global scope.
static void iniciarRecursosEmpresa() { Q_INIT_RESOURCE(empresa); }

namespace {

const QString kSinNombre = QStringLiteral("Warehouse Materials");
const QString kIdLogo = QStringLiteral("logo_empresa");
// A logo write that the database has not confirmed by then counts as failed.
constexpr std::chrono::milliseconds kEsperaLogo{15000};

QByteArray leerRecurso(const char* ruta) {
    // The static makes the registration run once, before the first resource is opened, even when
    // several threads arrive together.
    static const bool listo = (iniciarRecursosEmpresa(), true);
    (void)listo;
    QFile f(QString::fromLatin1(ruta));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text form of a stored value: what a reader of the key shows, whatever its type.
QString textoDe(const docstore::Value& v) {
    using T = docstore::Value::Type;
    switch (v.type()) {
    case T::String: return v.toString();
    case T::Int: return QString::number(v.toInt());
    // Seventeen significant digits bring back the same double, at the price of texts such as
    // 0.10000000000000001 for 0.1.
    case T::Double: return QString::number(v.toDouble(), 'g', 17);
    case T::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
    }
}

// The stored logo text as an image; a null image when it is no Base64 or no picture.
QImage imagenDeBase64(const QString& datos) {
    if (datos.isEmpty()) return {};
    // Strict decoding: one stray character rejects the whole text instead of being skipped.
    // Characters outside Latin-1 become "?", which is no Base64 digit, so they are rejected too.
    auto r = QByteArray::fromBase64Encoding(datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return {};
    return QImage::fromData(*r);
}

// Keeps the full name apart from the text on display, which is cut again at each resize. The
// tooltip and the accessible name carry the full one.
class VistaNombreEmpresa final : public QLabel {
public:
    VistaNombreEmpresa(const EstiloNombreEmpresa& e, QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("nombreEmpresa"));
        QFont f = font();
        f.setPointSizeF(e.puntos);
        f.setWeight(e.peso);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, e.color);
        setPalette(p);
        // With Ignored, a layout may shrink the label below the width of its text; a long name is
        // then elided instead of widening the window.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(0);
        // The default name is in place before any snapshot arrives, and stays when there is no
        // company to listen to.
        poner({});
        if (Nube::empresaActual.isEmpty()) return;
        reg_ = docConfigEmpresa().addSnapshotListener(
            this, [this](const docstore::DocumentSnapshot& s) { poner(textoDe(s.get(QStringLiteral("cliente")))); },
            [this](const docstore::Status&) { poner({}); });
    }
    QString textoCompleto() const { return completo_; }
    // Measured on the full name: a hint taken from the elided text would shrink along with it.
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

// Two listeners in a chain: the configuration gives the logo's id, and that id decides which
// picture document is listened to. The company's own logo is drawn on a white rounded plate, the
// fallback bare.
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
            // The width bound is so large that in practice the height decides: a 300x100 picture
            // at height 54 becomes 162x54.
            const QSize img = propio_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            const QRectF caja(0, (height() - alto_ - 4) / 2.0, img.width() + 4, alto_ + 4);
            QPainterPath borde;
            borde.addRoundedRect(caja, 6, 6);
            // The clip rounds the corners of the picture as well as those of the plate.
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
        // Any change to the configuration arrives here, so an unchanged id with a live listener is
        // left alone and the picture does not flicker. If that listener is no longer active, the
        // same id subscribes again.
        if (id == idLogo_ && (regLogo_.isActive() || id.isEmpty())) return;
        idLogo_ = id;
        // The old listener goes before the view is emptied, so the previous logo cannot be shown
        // under the new id.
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
            // Two pixels of plate on each side plus the space at the right: the 162x54 picture
            // with a space of 8 takes 174x58. paintEvent repeats the same scaling, so both must
            // change together.
            tamano_ = QSize(s.width() + 4 + espacio_, alto_ + 4);
        } else if (!respaldo_.isNull()) {
            const QSize s = respaldo_.size().scaled(QSize(100000, alto_), Qt::KeepAspectRatio);
            tamano_ = QSize(s.width(), alto_);
        } else {
            tamano_ = QSize(0, 0);
        }
        setFixedSize(tamano_);
        // An empty view that is not on screen is hidden; one already on screen stays, at zero
        // size.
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

// Callers tell three results apart: no value when the user cancels, empty bytes when the file
// cannot be opened or holds nothing, and otherwise the file's content.
QCoro::Task<std::optional<QByteArray>> elegirConDialogo(QWidget* contexto, int, int) {
    // A desktop picker returns the chosen file unchanged; quality and width are not applied.
    QPointer<QFileDialog> d = new QFileDialog(contexto ? contexto->window() : nullptr,
                                              ::tr("Pick the company logo", "Elige el logo de la empresa"));
    d->setObjectName(QStringLiteral("selectorLogo"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilter(::tr("Images", "Imágenes") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    d->open();
    const int r = co_await qCoro(d.data(), &QDialog::finished);
    if (!d || r != QDialog::Accepted || d->selectedFiles().isEmpty()) co_return std::nullopt;
    QFile f(d->selectedFiles().first());
    if (!f.open(QIODevice::ReadOnly)) co_return QByteArray();
    co_return f.readAll();
}

}  // namespace

// The upload calls the picker through this variable, so a replacement must keep the same three
// results.
SelectorImagen elegirImagenLogo = elegirConDialogo;

const QByteArray& logoBytes() {
    static const QByteArray b = leerRecurso(":/empresa/logo.png");
    return b;
}
const QByteArray& logoLoginBytes() {
    static const QByteArray b = leerRecurso(":/empresa/logo_login.jpg");
    return b;
}
const QByteArray& plantaBytes() {
    static const QByteArray b = leerRecurso(":/empresa/planta.jpg");
    return b;
}

QWidget* nombreEmpresa85(const EstiloNombreEmpresa& estilo, QWidget* parent) {
    return new VistaNombreEmpresa(estilo, parent);
}

QWidget* logoEncabezado85(const QByteArray& respaldo, int alto, QWidget* parent) {
    return new VistaLogoEmpresa(respaldo, alto, 0, parent);
}

// Without a fallback the widget takes no room until the company has a logo of its own.
QWidget* imagenLogoEmpresa(QWidget* parent) { return new VistaLogoEmpresa({}, 54, 8, parent); }

// The result is the message for the user, on success and on failure alike; it is empty only when
// the choice was cancelled.
QCoro::Task<QString> _subirLogo85(QWidget* contexto) {
    const QString fallo = ::tr("Could not save the logo. Check the connection.",
                               "No se pudo guardar el logo. Revisa la conexión.");
    std::optional<QByteArray> elegida;
    try {
        elegida = co_await elegirImagenLogo(contexto, 70, 512);
    } catch (...) {
        co_return fallo;
    }
    if (!elegida) co_return QString();
    if (elegida->isEmpty())
        co_return ::tr("That image could not be read; pick another one", "Esa imagen no se pudo leer; elige otra");
    const QString datos = QString::fromLatin1(elegida->toBase64());
    // The limit applies to the Base64 text, which is a third longer than the file: 300,000 bytes
    // become 400,000 characters.
    if (datos.size() > kMaxBase64Logo)
        co_return ::tr("That image is too large; pick a smaller one", "Esa imagen es muy grande; elige una más chica");
    docstore::Map doc;
    doc.insert(QStringLiteral("tipo"), QStringLiteral("logo"));
    doc.insert(QStringLiteral("codigo"), QStringLiteral("empresa"));
    doc.insert(QStringLiteral("indice"), 0);
    doc.insert(QStringLiteral("datos"), datos);
    // The picture is confirmed before the configuration points to it, so a failure here leaves the
    // configuration as it was. The id is fixed: a new logo replaces the old one in the same
    // document, and a view already following it is updated by its picture listener.
    const docstore::Status s1 = co_await docFotoEmpresa(kIdLogo).set(doc).wait(kEsperaLogo);
    if (!s1.ok()) co_return fallo;
    docstore::Map merge;
    merge.insert(QStringLiteral("logoId"), kIdLogo);
    // Written as a merge, so that the other fields, such as the company's name, are kept.
    const docstore::Status s2 = co_await docConfigEmpresa().set(merge, true).wait(kEsperaLogo);
    if (!s2.ok()) co_return fallo;
    co_return ::tr("Logo saved", "Logo guardado");
}

QCoro::Task<QString> _quitarLogo85() {
    const QString fallo = ::tr("Could not remove the logo. Check the connection.",
                               "No se pudo quitar el logo. Revisa la conexión.");
    const docstore::Status s1 = co_await docFotoEmpresa(kIdLogo).remove().wait(kEsperaLogo);
    if (!s1.ok()) co_return fallo;
    docstore::Map merge;
    // The key has to be marked for deletion, because a merge leaves a key that is merely absent
    // untouched. The logo view then reads an empty id and returns to its fallback.
    merge.insert(QStringLiteral("logoId"), docstore::Value::deleteField());
    const docstore::Status s2 = co_await docConfigEmpresa().set(merge, true).wait(kEsperaLogo);
    if (!s2.ok()) co_return fallo;
    co_return ::tr("Logo removed", "Logo quitado");
}
