/*
 * Shows a centred card with one text field and makes what is typed there the current company. The
 * button and the Enter key both lead to continuar(), which either shows the validator's message or
 * stores the identifier and announces it. Translated texts are set in traducir(), run once at the
 * end of construction and again whenever a language button has changed the global idiomaActual.
 * The text of the error label doubles as state: a non-empty one means an error is showing, and
 * both the edit handler and traducir() rely on that.
 */
#include "core/pantallas/pantalla_primer_uso.h"

#include "ui/imagenes.h"
#include "core/nube.h"
#include "core/reglas/primer_uso.h"
#include "core/textos.h"
#include "prefs/prefs.h"
#include "ui/accesible.h"
#include "ui/reserva.h"
#include "ui/tarjeta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Labels, placeholder and Continue button get no text while they are built. The call to traducir()
// at the end fills them, so it has to stay after the creation of every widget it touches.
PantallaPrimerUso::PantallaPrimerUso(QWidget* parent) : ui::Pantalla(QStringLiteral("PantallaPrimerUso"), parent) {
    auto* fuera = cuerpo();
    fuera->setContentsMargins(24, 24, 24, 24);
    fuera->addStretch(1);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* tarjeta = new Tarjeta(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaPrimerUso"));
    tarjeta->setFixedWidth(460);
    fila->addWidget(tarjeta);
    fila->addStretch(1);
    fuera->addLayout(fila);
    fuera->addStretch(1);

    auto* l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(32, 28, 32, 24);
    l->setSpacing(10);

    auto* logo = new QLabel(tarjeta);
    logo->setObjectName(QStringLiteral("logoPrimerUso"));
    logo->setAccessibleName(QStringLiteral("Logo"));
    QPixmap px;
    px.loadFromData(logoBytes());
    // Bytes that cannot be decoded leave the pixmap null and the label empty, and the card still
    // works. Scaling by height keeps the proportions: an image of 200 by 100 becomes 128 by 64.
    if (!px.isNull()) logo->setPixmap(px.scaledToHeight(64, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    l->addWidget(logo);
    l->addSpacing(8);

    titulo_ = new QLabel(tarjeta);
    titulo_->setObjectName(QStringLiteral("tituloPrimerUso"));
    titulo_->setProperty("rol", "titulo");
    titulo_->setAlignment(Qt::AlignCenter);
    l->addWidget(titulo_);
    explicacion_ = new QLabel(tarjeta);
    explicacion_->setObjectName(QStringLiteral("explicacionPrimerUso"));
    explicacion_->setProperty("rol", "secundario");
    explicacion_->setWordWrap(true);
    explicacion_->setAlignment(Qt::AlignCenter);
    l->addWidget(explicacion_);
    l->addSpacing(10);

    etiqueta_ = new QLabel(tarjeta);
    etiqueta_->setObjectName(QStringLiteral("etiquetaEmpresa"));
    l->addWidget(etiqueta_);
    campo_ = new QLineEdit(tarjeta);
    campo_->setObjectName(QStringLiteral("campoEmpresa"));
    // Room past what a company's name may be, so that a long paste gets its red line, not a silent cut.
    campo_->setMaxLength(2000);
    etiqueta_->setBuddy(campo_);
    l->addWidget(campo_);
    error_ = new QLabel(tarjeta);
    error_->setObjectName(QStringLiteral("errorEmpresa"));
    error_->setProperty("rol", "error");
    ui::marcarAnuncio(error_);
    error_->setWordWrap(true);
    // The line keeps the room of its longest message, so the card does not jump when one shows.
    ui::reservarLinea(error_);
    ui::reservarAlto(error_, textosErrorEmpresaId());
    l->addWidget(error_);
    l->addSpacing(8);

    boton_ = new QPushButton(tarjeta);
    boton_->setObjectName(QStringLiteral("botonContinuar"));
    boton_->setCursor(Qt::PointingHandCursor);
    l->addWidget(boton_);

    auto* idiomas = new QHBoxLayout;
    idiomas->addStretch(1);
    en_ = new QPushButton(QStringLiteral("EN"), tarjeta);
    en_->setObjectName(QStringLiteral("botonIdiomaEn"));
    es_ = new QPushButton(QStringLiteral("ES"), tarjeta);
    es_->setObjectName(QStringLiteral("botonIdiomaEs"));
    auto* raya = new QLabel(QStringLiteral("|"), tarjeta);
    raya->setProperty("rol", "secundario");
    en_->setAccessibleName(QStringLiteral("English"));
    es_->setAccessibleName(QStringLiteral("Español"));
    for (QPushButton* b : {en_, es_}) {
        b->setProperty("variante", "texto");
        // The current language is the checked one (bold and underlined to the eye).
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
    }
    idiomas->addWidget(en_);
    idiomas->addWidget(raya);
    idiomas->addWidget(es_);
    idiomas->addStretch(1);
    l->addLayout(idiomas);

    connect(boton_, &QPushButton::clicked, this, &PantallaPrimerUso::continuar);
    connect(campo_, &QLineEdit::returnPressed, this, &PantallaPrimerUso::continuar);
    // textEdited fires for the user's typing but not for setText(). The first edit after a refusal
    // clears the message and the red state; later edits find the label empty and skip the
    // restyling.
    connect(campo_, &QLineEdit::textEdited, this, [this] {
        if (!error_->text().isEmpty()) {
            error_->clear();
            campo_->setProperty("error", false);
            // Qt does not apply style sheet rules again when a dynamic property changes, so the
            // style is taken off and put back to make the new "error" value visible.
            campo_->style()->unpolish(campo_);
            campo_->style()->polish(campo_);
        }
    });
    // The language must be set before traducir() reads it. A click on the language already in use
    // would uncheck its button; traducir() checks it again.
    connect(en_, &QPushButton::clicked, this, [this] {
        idiomaActual = QStringLiteral("en");
        traducir();
    });
    connect(es_, &QPushButton::clicked, this, [this] {
        idiomaActual = QStringLiteral("es");
        traducir();
    });
    traducir();
    campo_->setFocus();
}

QString PantallaPrimerUso::error() const { return error_->text(); }

// Nothing is stored until the text passes validarEmpresaId(), for which an empty result means
// valid. A refusal leaves the typed text in place and returns the focus to it.
void PantallaPrimerUso::continuar() {
    const QString e = validarEmpresaId(campo_->text());
    if (!e.isEmpty()) {
        ui::anunciar(error_, e);
        campo_->setProperty("error", true);
        campo_->style()->unpolish(campo_);
        campo_->style()->polish(campo_);
        campo_->setFocus();
        return;
    }
    // The validator saw the text as typed; what is kept has no outer spaces, so an accepted "
    // north-plant " is stored as "north-plant".
    const QString id = campo_->text().trimmed();
    prefs::setString(QStringLiteral("empresaId"), id);
    // Preference and current company are both set before the hook and the signal, so whoever
    // reacts to either already finds the new identifier in place. The hook is optional; the signal
    // goes out with or without it.
    Nube::empresaActual = id;
    if (Nube::alElegirEmpresa) Nube::alElegirEmpresa(id);
    emit guardada(id);
}

void PantallaPrimerUso::traducir() {
    titulo_->setText(::tr("Set up this computer", "Configurar este equipo"));
    const QString textoEn = QStringLiteral("Enter your company's identifier once. This computer will then open your "
                                      "plant's data every time it starts.");
    const QString textoEs = QStringLiteral("Escribe una vez el identificador de tu empresa. Desde entonces este equipo "
                                      "abrirá los datos de tu planta cada vez que arranque.");
    explicacion_->setText(::tr(textoEn, textoEs));
    // The room of the longer of the two, so the card keeps its size when the language changes.
    ui::reservarAlto(explicacion_, {textoEn, textoEs});
    etiqueta_->setText(::tr("Company identifier", "Identificador de la empresa"));
    campo_->setPlaceholderText(::tr("e.g. north-plant", "p. ej. planta-norte"));
    boton_->setText(::tr("Continue", "Continuar"));
    // The message is not translated but worked out again from the field. That works because typing
    // clears it: while one is showing, the field still holds the text that was refused.
    if (!error_->text().isEmpty()) error_->setText(validarEmpresaId(campo_->text()));
    const bool es = idiomaActual == QLatin1String("es");
    // One button is marked and the other unmarked in the same pass. With "es" the pairs are EN
    // false and ES true; any other language value marks EN.
    for (auto [b, marcado] : {std::pair{en_, !es}, std::pair{es_, es}}) {
        QFont f = b->font();
        f.setBold(marcado);
        f.setUnderline(marcado);
        b->setFont(f);
        b->setChecked(marcado);
    }
}
