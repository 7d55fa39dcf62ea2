/*
 * Lets the user search a list in a dialog and pick one record from it. The two public pickers give
 * elegirDe their texts, a filter and a row maker; elegirDe turns these into plain rows and row
 * numbers for dialogoSelector, which knows nothing of the record type. The records behind the rows
 * sit in shared storage that is refilled at each search and read back by index once a row is
 * chosen. Rows and records must therefore always be replaced together, in the same order.
 */
#include "inventory/inventario.h"

#include "ui/campos.h"
#include "ui/iconos.h"
#include "core/textos.h"
#include "ui/filas.h"
#include "inventory/reglas/selectores.h"
#include "ui/dialogo.h"
#include "ui/tema.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

FilaLista fila(QString titulo, QString subtitulo, bool marca) {
    FilaLista f;
    f.titulo = std::move(titulo);
    f.linea1 = std::move(subtitulo);
    f.marca = marca;
    return f;
}

// nombre is never shown: it ends the object names, so "Orden" gives dialogoElegirOrden,
// campoBuscarOrden and listaOrden. The other three are the title, the search hint and the text for
// no results.
struct Textos {
    QString nombre, titulo, etiqueta, vacio;
};

// The dialog both pickers share. filas gives the rows for a search text and remembers the
// entries behind them; elegir takes the chosen row's entry.
QCoro::Task<bool> dialogoSelector(QWidget* contexto, Textos t, std::function<QList<FilaLista>(const QString&)> filas,
                                  std::function<void(int)> elegir) {
    QPointer<ui::Dialogo<int>> d = new ui::Dialogo<int>(contexto);
    d->setObjectName(QStringLiteral("dialogoElegir") + t.nombre);
    d->setTitulo(t.titulo);
    d->setMinimumWidth(520);
    auto* buscar = new QLineEdit(d);
    buscar->setObjectName(QStringLiteral("campoBuscar") + t.nombre);
    buscar->setPlaceholderText(t.etiqueta);
    buscar->setAccessibleName(t.etiqueta);
    buscar->setClearButtonEnabled(true);
    ui::iconoDelCampo(buscar, iconos::icono(iconos::Tipo::Lupa, tema::color(tema::onSurfaceVariant)));
    d->cuerpo()->addWidget(buscar);
    // The layout already puts its own spacing between field and list, so only the difference to 10
    // is added: a spacing of 6 gets 4 more.
    d->cuerpo()->addSpacing(10 - d->cuerpo()->spacing());

    auto* area = new QStackedWidget(d);
    // The fixed height keeps the dialog from jumping when the list and the empty text change
    // places.
    area->setFixedHeight(430);
    auto* modelo = new ModeloFilas(area);
    auto* lista = vistaFilas(area, QStringLiteral("lista") + t.nombre, t.titulo, modelo);
    lista->setUniformItemSizes(true);
    auto* vacio = new QLabel(t.vacio, area);
    vacio->setObjectName(QStringLiteral("sinResultados"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    vacio->setProperty("rol", "secundario");
    area->addWidget(lista);
    area->addWidget(vacio);
    d->cuerpo()->addWidget(area);

    // filas also refills the records behind the rows, so it runs once per search and its rows go
    // straight into the model. No rows brings up the empty text.
    auto rehacer = [=](const QString& texto) {
        modelo->poner(filas(texto));
        area->setCurrentWidget(modelo->rowCount() > 0 ? static_cast<QWidget*>(lista) : vacio);
    };
    // textChanged does not fire for the initial text, so the full list is loaded by hand.
    rehacer(QString());
    QObject::connect(buscar, &QLineEdit::textChanged, d, rehacer);

    // The answer is the row number. With no rows modelo->index(0) is invalid, so Enter on an empty
    // result leaves the dialog open.
    auto tomar = [d](const QModelIndex& i) {
        if (d && i.isValid()) d->responder(i.row());
    };
    QObject::connect(lista, &QListView::clicked, d, tomar);
    QObject::connect(lista, &QListView::activated, d, tomar);
    // Enter in the search field takes the first row, as a tap would.
    QObject::connect(buscar, &QLineEdit::returnPressed, d, [modelo, tomar] { tomar(modelo->index(0)); });
    d->agregarBoton(::tr("Cancel", "Cancelar"), QStringLiteral("botonCancelar"), QStringLiteral("texto"),
                    [d] { if (d) d->descartar(); });
    buscar->setFocus();
    const auto r = co_await d->respuesta();
    // The test is on the optional and not on the number, since row 0 is a valid choice.
    if (!r) co_return false;
    elegir(*r);
    co_return true;
}

// A picker over records of one kind: filtrar gives the records shown for a search text, aFila
// the row of each; the answer is the very record of the list that was tapped.
template <class T>
QCoro::Task<std::shared_ptr<T>> elegirDe(QWidget* contexto, Textos t,
                                         std::function<QList<std::shared_ptr<T>>(const QString&)> filtrar,
                                         std::function<FilaLista(const T&)> aFila) {
    // Both are shared pointers because the lambdas are copied into std::function objects: the
    // copies must see one list and one result.
    auto mostrados = std::make_shared<QList<std::shared_ptr<T>>>();
    auto elegido = std::make_shared<std::shared_ptr<T>>();
    std::function<QList<FilaLista>(const QString&)> filas = [=](const QString& texto) {
        *mostrados = filtrar(texto);
        QList<FilaLista> r;
        r.reserve(mostrados->size());
        for (const auto& x : *mostrados) r.push_back(aFila(*x));
        return r;
    };
    // If a search leaves three records, a press on row 2 takes the third of them. value gives a
    // null pointer for an index out of range.
    std::function<void(int)> elegir = [=](int i) { *elegido = mostrados->value(i); };
    const bool ok = co_await dialogoSelector(contexto, std::move(t), filas, elegir);
    co_return ok ? *elegido : nullptr;
}

}  // namespace

QCoro::Task<std::shared_ptr<MaterialAlmacen>> elegirMaterialCatalogo(QWidget* contexto,
                                                                     std::shared_ptr<MaterialAlmacen> actual) {
    // Without hayActual, a material that has no code would equal the empty codigoActual and be
    // marked although nothing is current.
    const QString codigoActual = actual ? actual->codigo : QString();
    const bool hayActual = bool(actual);
    Textos t{QStringLiteral("Material"), ::tr("Pick a material", "Elige un material"),
             ::tr("Search by code, name, grade or lot", "Buscar por código, nombre, grado o lote"),
             ::tr("No material matches that search", "Ningún material coincide con esa búsqueda")};
    // The filter reads the global list at each search, so a record added while the dialog is open
    // can turn up at the next keystroke.
    return elegirDe<MaterialAlmacen>(
        contexto, std::move(t), [](const QString& texto) { return filtrarCatalogo(materiales, texto); },
        [=](const MaterialAlmacen& m) {
            return fila(tituloFilaMaterial(m), subtituloFilaMaterial(m), hayActual && m.codigo == codigoActual);
        });
}

// Works as the material picker does, but there is no current order, so no row is marked.
QCoro::Task<std::shared_ptr<OrdenProduccion>> elegirOrdenExistente(QWidget* contexto) {
    Textos t{QStringLiteral("Orden"), ::tr("Pick an existing order", "Elige una orden existente"),
             ::tr("Search by order #, client or part #", "Buscar por # de orden, cliente o # de parte"),
             ::tr("No order matches that search", "Ninguna orden coincide con esa búsqueda")};
    return elegirDe<OrdenProduccion>(
        contexto, std::move(t), [](const QString& texto) { return filtrarOrdenes(listaOrdenes, texto); },
        [](const OrdenProduccion& o) { return fila(tituloFilaOrden(o), subtituloFilaOrden(o), false); });
}
