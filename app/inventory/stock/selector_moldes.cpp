// "Pick a mold": the mould catalogue searched by code, mould number or name, each row saying
// where the mould is.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/textos.h"
#include "inventory/reglas/salida.h"
#include "ui/filas.h"
#include "inventory/stock/stock.h"
#include "ui/campos.h"
#include "ui/dialogo.h"
#include "ui/iconos.h"
#include "ui/tema.h"

namespace {

// A modal choice over a filtered list: the search field refills the rows, and a click on a row
// answers with its mould. The base class holds the pending answer that elegirMoldeCatalogo awaits.
class SelectorMoldes : public ui::Dialogo<std::shared_ptr<Molde>> {
public:
    SelectorMoldes(QWidget* padre, std::shared_ptr<Molde> actual)
        : ui::Dialogo<std::shared_ptr<Molde>>(padre), actual_(std::move(actual)) {
        setObjectName(QStringLiteral("selectorMoldes"));
        setMinimumWidth(460);
        setTitulo(::tr("Pick a mold", "Elige un molde"));
        auto* contenido = new QWidget(this);
        // A fixed height keeps the dialog the same size while the number of matches changes.
        contenido->setFixedHeight(430);
        auto* v = new QVBoxLayout(contenido);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        busqueda_ = new QLineEdit(contenido);
        busqueda_->setObjectName(QStringLiteral("busquedaMoldes"));
        const QString etiqueta = ::tr("Search by code, mold # or name", "Buscar por código, # de molde o nombre");
        busqueda_->setPlaceholderText(etiqueta);
        busqueda_->setAccessibleName(etiqueta);
        ui::iconoDelCampo(busqueda_, iconos::icono(iconos::Tipo::Lupa, tema::color(tema::blanco, 0.7)));
        v->addWidget(busqueda_);
        modelo_ = new ModeloFilas(this);
        lista_ = vistaFilas(contenido, QStringLiteral("listaCatalogoMoldes"), ::tr("Pick a mold", "Elige un molde"), modelo_);
        v->addWidget(lista_, 1);
        vacio_ = new QLabel(::tr("No mold matches that search", "Ningún molde coincide con esa búsqueda"), contenido);
        vacio_->setObjectName(QStringLiteral("sinMoldesCatalogo"));
        vacio_->setAlignment(Qt::AlignCenter);
        vacio_->setProperty("rol", "secundario");
        v->addWidget(vacio_, 1);
        cuerpo()->addWidget(contenido);

        // The Cancel handler is handed over without a context object, so it checks that the dialog
        // still exists; the connections below name this as context and end with it.
        QPointer<SelectorMoldes> self(this);
        connect(busqueda_, &QLineEdit::textChanged, this, [this] { dibujar(); });
        // The row number is an index into listados_. value() gives a null pointer for a row out of
        // range, and then nothing is answered and the dialog stays open.
        auto elegir = [this](const QModelIndex& i) {
            if (const auto k = listados_.value(i.row())) responder(k);
        };
        // clicked takes a single mouse click, activated the Enter key on the current row.
        connect(lista_, &QListView::clicked, this, elegir);
        connect(lista_, &QListView::activated, this, elegir);
        agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                     [self] { if (self) self->descartar(); });
        // textChanged fires only on an edit, so the first list is drawn by hand, after every
        // widget that dibujar touches exists.
        dibujar();
        busqueda_->setFocus();
    }

private:
    // listados_ and the model's rows are replaced together and in the same order. If they
    // differed, a click on row 2 would answer with a mould other than the one shown there.
    void dibujar() {
        listados_ = filtrarMoldesCatalogo(busqueda_->text());
        QList<FilaLista> filas;
        filas.reserve(listados_.size());
        for (const auto& k : listados_)
            filas.push_back({{}, {}, false, tituloMolde(*k), ubicacionMolde(*k), {}, false,
                             actual_ && k->codigo == actual_->codigo});
        modelo_->poner(std::move(filas));
        // Exactly one of the two is visible, and both have stretch 1, so the message takes the
        // list's place.
        lista_->setVisible(!listados_.isEmpty());
        vacio_->setVisible(listados_.isEmpty());
    }

    // Compared by codigo and not by pointer, so another object for the same mould still marks its
    // row; null marks none.
    std::shared_ptr<Molde> actual_;
    ListaMoldes listados_;
    QLineEdit* busqueda_;
    QListView* lista_;
    QLabel* vacio_;
    ModeloFilas* modelo_;
};

}  // namespace

QCoro::Task<std::shared_ptr<Molde>> elegirMoldeCatalogo(QWidget* contexto, std::shared_ptr<Molde> actual) {
    auto* d = new SelectorMoldes(contexto, std::move(actual));
    // A dialog closed without a choice leaves the optional empty, which becomes null. A row can't
    // produce that null, since elegir answers only with a mould that exists.
    const auto r = co_await d->respuesta();
    co_return r.value_or(nullptr);
}
