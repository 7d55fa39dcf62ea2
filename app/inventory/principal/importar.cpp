// Materials imported from a spreadsheet the plant already has (XLSX or CSV): the file read and
// checked on a worker thread, then written in batches, with a progress dialog that can cancel.
#include "inventory/documentos/archivo_importacion.h"
#include "inventory/principal/pantalla_inventario.h"
#include "inventory/reglas/codigos.h"
#include "inventory/reglas/importacion.h"

#include "clock/clock.h"
#include "core/modelo.h"
#include "core/nube.h"
#include "core/textos.h"
#include "ui/dialogo.h"
#include "ui/progreso.h"
#include "ui/segundo_plano.h"

#include <QPointer>

namespace {

// Materials per batch: what a cloud database takes in one.
constexpr qsizetype kPorLote = 500;

// The file read and the rows planned, off the UI thread.
struct Plan {
    LecturaImport lectura;
    ResultadoImportacion resultado;
};

// Today as the entry date of a new material: the year, then month and day in two digits.
QString fechaDeHoy() {
    const QDate hoy = qclock::now().date();
    return QString::number(hoy.year()) + QLatin1Char('-') +
           QStringLiteral("%1-%2").arg(hoy.month(), 2, 10, QLatin1Char('0')).arg(hoy.day(), 2, 10, QLatin1Char('0'));
}

QStringList extensionesImportacion() { return {QStringLiteral("xlsx"), QStringLiteral("csv")}; }

// What the plan needs of the listed materials, copied for the worker: codes, names and grades.
ListaMateriales paraElPlan(const ListaMateriales& lista) {
    ListaMateriales c;
    c.reserve(lista.size());
    for (const auto& m : lista) {
        auto x = std::make_shared<MaterialAlmacen>(m->codigo, m->nombre, 0, QString());
        x->grado = m->grado;
        c << std::move(x);
    }
    return c;
}

// A code that another computer took while the file was read gets the next free one, past every
// listed code and every code still to be written (those of nuevos from `siguientes` on).
void recodificar(ListaMateriales& lote, const ListaMateriales& nuevos, qsizetype siguientes) {
    std::optional<IndiceCodigos> indice;
    for (const auto& m : lote) {
        if (!Nube::documentoMaterialExiste(m->codigo)) continue;
        if (!indice) {
            indice.emplace(materiales);
            for (qsizetype i = siguientes; i < nuevos.size(); ++i) indice->agregar(nuevos[i]->codigo);
        }
        m->codigo = indice->siguiente(m->nombre);
        indice->agregar(m->codigo);
    }
}

QString mensajePicker(const files::PickResult& r) {
    if (r.errorCode == QLatin1String(files::kTooLarge)) return mensajeArchivoGrande();
    if (r.errorCode == QLatin1String(files::kNotRegular)) return mensajeNoEsArchivo();
    return mensajeArchivoIlegible();
}

}  // namespace

void PantallaInventario::_avisoImportacion(const QString& mensaje) {
    // Shown; nobody waits for it.
    informar(this, ::tr("Import materials", "Importar materiales"), mensaje);
}

QCoro::Task<> PantallaInventario::_importarMateriales() {
    // A second press while a file is being imported does nothing.
    if (_importando) co_return;
    _importando = true;
    QPointer<PantallaInventario> self(this);
    const files::PickResult elegido = co_await elegirArchivoImportacion(extensionesImportacion());
    if (!self) co_return;
    self->_importando = false;
    if (!self->_sigueMostrada()) co_return;
    if (!elegido.error.isEmpty()) {
        self->_avisoImportacion(mensajePicker(elegido));
        co_return;
    }
    if (!elegido.file) co_return;

    self->_importando = true;
    const QPointer<ui::DialogoProgreso> progreso(new ui::DialogoProgreso(::tr("Import materials", "Importar materiales"), self));
    progreso->setTexto(::tr("Reading the file…", "Leyendo el archivo…"));
    auto avance = std::make_shared<AvanceLectura>();
    progreso->fuente([avance] { return std::pair<qint64, qint64>(avance->milesimas.load(), 1000); });
    progreso->alCancelar([avance] { avance->cancelar = true; });
    progreso->respuesta();
    auto cerrarProgreso = [&progreso] {
        if (progreso) progreso->terminar();
    };

    // Named first: gcc 12 destroys the temporaries of an awaited expression twice.
    auto trabajo = ui::enSegundoPlano(
        [nombre = elegido.file->name, bytes = elegido.file->bytes, existentes = paraElPlan(materiales),
         fecha = fechaDeHoy(), usuario = self->_usuario->nombre, avance] {
            Plan p;
            p.lectura = leerArchivoImport(nombre, bytes, avance.get());
            if (p.lectura.fallo == LecturaImport::Fallo::Ninguno)
                p.resultado = planImportacion(p.lectura.tabla, existentes, fecha, usuario);
            p.lectura.tabla.clear();
            return p;
        });
    const std::optional<Plan> plan = co_await trabajo;
    if (!self) co_return;
    self->_importando = false;
    if (!self->_sigueMostrada()) {
        cerrarProgreso();
        co_return;
    }
    if (!plan || avance->cancelar) {
        cerrarProgreso();
        self->_avisoImportacion(mensajeCancelada(0));
        co_return;
    }
    if (plan->lectura.fallo != LecturaImport::Fallo::Ninguno) {
        cerrarProgreso();
        const QString m = mensajeLectura(plan->lectura);
        // Content that cannot be read says so as a file without rows does.
        ResultadoImportacion sinFilas;
        sinFilas.fallo = ResultadoImportacion::Fallo::SinFilas;
        self->_avisoImportacion(m.isEmpty() ? mensajeImportacion(sinFilas) : m);
        co_return;
    }
    const ResultadoImportacion& r = plan->resultado;
    if (r.fallo != ResultadoImportacion::Fallo::Ninguno) {
        cerrarProgreso();
        self->_avisoImportacion(mensajeImportacion(r));
        co_return;
    }

    self->_importando = true;
    if (progreso) progreso->setTexto(::tr("Importing materials…", "Importando materiales…"));
    auto escritos = std::make_shared<qint64>(0);
    const qint64 total = r.nuevos.size();
    if (progreso) progreso->fuente([escritos, total] { return std::pair<qint64, qint64>(*escritos, total); });
    materiales.reserve(materiales.size() + r.nuevos.size());
    bool cancelada = false;
    for (qsizetype i = 0; i < r.nuevos.size(); i += kPorLote) {
        if (!progreso || progreso->cancelado()) {
            cancelada = true;
            break;
        }
        ListaMateriales lote = r.nuevos.mid(i, kPorLote);
        // From the look-up to the send nothing waits: the list is the one the batch is checked against.
        recodificar(lote, r.nuevos, i + lote.size());
        materiales << lote;
        *escritos += lote.size();
        QCoro::Task<bool> escrito = Nube::guardarMaterialesNuevos(lote);
        co_await std::move(escrito);
        if (!self) co_return;
    }
    self->_importando = false;
    cerrarProgreso();
    if (!self->_sigueMostrada()) co_return;
    self->reconstruir();
    self->_avisoImportacion(cancelada ? mensajeCancelada(int(*escritos)) : mensajeImportacion(r));
}
