/*
 * Turns the bytes of a chosen file into a table of texts, and that table into new materials.
 * leerArchivoImport picks the CSV or the workbook reader, and both end in a LecturaImport that
 * holds either a table or the reason for refusing. planImportacion then maps the header to fields
 * and walks the rows, keeping the sets of known codes and name keys up to date as it goes. Reading
 * shares only the cancel flag and the progress with other threads. The message functions at the
 * end turn each outcome into text.
 */
#include "inventory/reglas/importacion.h"

#include "core/numeros.h"
#include "inventory/reglas/codigos.h"
#include "inventory/reglas/material.h"
#include "xlsx/xlsx.h"

#include "core/textos.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace {

// How often a long reading looks at the cancel and tells its progress.
constexpr qsizetype kPasoAvance = 64 * 1024;

// Tab and line breaks are let through first, since they lie inside the range refused next. 0x1F
// and 0x7F to 0x9F count as controls; the space at 0x20 and the no-break space at 0xA0 do not.
bool esControl(char16_t c) {
    if (c == u'\t' || c == u'\n' || c == u'\r') return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Progress in thousandths: 65,536 of 131,072 gives 500. The product is taken in 64 bits so that it
// cannot overflow a 32-bit size, the result is capped at 1000, and a total of 0 is left out to
// avoid dividing by it.
void contar(AvanceLectura* avance, qsizetype hecho, qsizetype total) {
    if (avance && total > 0) avance->milesimas = int(std::min<qint64>(1000, qint64(hecho) * 1000 / total));
}

// Without an AvanceLectura there is no cancelling. Relaxed order is enough because the flag
// announces no other data.
bool cancelada(const AvanceLectura* avance) { return avance && avance->cancelar.load(std::memory_order_relaxed); }

// Starts from a fresh result, so whatever part of the table was read before the failure is
// dropped.
LecturaImport fallo(LecturaImport::Fallo f, qint64 fila = 0, int columna = 0) {
    LecturaImport l;
    l.fallo = f;
    l.fila = fila;
    l.columna = columna;
    return l;
}

}  // namespace

QString sinControles(QString texto) {
    // Looks before it changes anything: text without controls, the usual case, goes back without a
    // rewrite.
    const auto primero = std::find_if(texto.cbegin(), texto.cend(), [](QChar c) { return esControl(c.unicode()); });
    if (primero == texto.cend()) return texto;
    texto.removeIf([](QChar c) { return esControl(c.unicode()); });
    return texto;
}

// One pass over the text with a single state, inside or outside quotes. Characters gather in
// campo, fields in fila, rows in tabla. The line a,"b ""x"", c" gives two cells: a, and b "x", c
// with its comma kept.
LecturaImport _leerCsv(const QString& texto, AvanceLectura* avance) {
    using F = LecturaImport::Fallo;
    LecturaImport l;
    TablaImport& tabla = l.tabla;
    QStringList fila;
    QString campo;
    bool enComillas = false;
    const qsizetype n = texto.size();
    const QChar* t = texto.constData();
    // Ordinary characters are taken in runs, not one by one.
    qsizetype desde = -1;
    // Moves the pending run, from desde up to but not including hasta, into the field. Does
    // nothing when no run is open, so it can be called before each special character.
    auto tomar = [&](qsizetype hasta) {
        if (desde >= 0) campo.append(t + desde, hasta - desde);
        desde = -1;
    };
    // The limit is tested before adding, so a row may hold exactly kMaxColumnasImportacion fields
    // and the next one fails. The exchange leaves campo empty for the following field.
    auto cerrarCampo = [&]() -> bool {
        if (fila.size() >= kMaxColumnasImportacion) return false;
        fila << sinControles(std::exchange(campo, QString()));
        return true;
    };
    auto cerrarFila = [&]() -> bool {
        if (tabla.size() >= kMaxFilasImportacion) return false;
        tabla << std::exchange(fila, QStringList());
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        // True at 0 as well, so a cancel made before the start is seen at once. A doubled quote
        // can step over a multiple, which only puts the check off to the next one.
        if (i % kPasoAvance == 0) {
            if (cancelada(avance)) return fallo(F::Cancelada);
            contar(avance, i, n);
        }
        char16_t c = t[i].unicode();
        // CR LF is one line end, and so is a CR alone.
        if (c == u'\r') {
            if (i + 1 < n && t[i + 1] == QLatin1Char('\n')) {
                // Closes the run before the CR and drops the CR; the LF that follows then ends the
                // line, or joins the field inside quotes.
                tomar(i);
                continue;
            }
            c = u'\n';
        }
        // Inside quotes a comma is ordinary but a line end is not: a run is copied from the source
        // text, where a lone CR is still a CR, so the branch below appends an LF itself.
        const bool especial = c == u'"' || (!enComillas && (c == u',' || c == u'\n')) || (enComillas && c == u'\n');
        if (!especial) {
            if (desde < 0) desde = i;
        } else {
            tomar(i);
            if (c == u'"') {
                if (enComillas && i + 1 < n && t[i + 1] == QLatin1Char('"')) {
                    campo += QLatin1Char('"');
                    // Steps over the second quote of the pair, which would otherwise close the
                    // quoted stretch.
                    ++i;
                } else {
                    // The quote itself is not kept, and it may stand in mid-field: ab"c,d" reads
                    // as abc,d.
                    enComillas = !enComillas;
                }
            } else if (enComillas) {
                campo += QLatin1Char('\n');
            } else if (c == u',') {
                if (!cerrarCampo()) return fallo(F::Hoja);
            } else {
                // The field is closed before the row so that the last one is not lost. A blank
                // line gives a row with one empty cell.
                if (!cerrarCampo() || !cerrarFila()) return fallo(F::Hoja);
            }
        }
        // Measured as it grows: an unterminated quote would take the rest of the file.
        if (campo.size() + (desde >= 0 ? i + 1 - desde : 0) > kMaxCaracteresCelda)
            return fallo(F::Celda, tabla.size() + 1, int(fila.size()) + 1);
    }
    tomar(n);
    // Keeps a last line that has no line end, and adds no extra row when there is one: a,b with or
    // without a final LF is one row.
    if (!campo.isEmpty() || !fila.isEmpty()) {
        if (!cerrarCampo() || !cerrarFila()) return fallo(F::Hoja);
    }
    contar(avance, n, n);
    return l;
}

TablaImport _parseCsv(const QString& entrada) { return _leerCsv(entrada).tabla; }

QString extensionImportacion(const QString& nombreArchivo) {
    const qsizetype punto = nombreArchivo.lastIndexOf(QLatin1Char('.'));
    if (punto <= 0) return {};
    return nombreArchivo.mid(punto + 1).toLower();
}

std::optional<QString> textoUtf8Estricto(const QByteArray& bytes) {
    // Stateless: a sequence cut off at the end is an error too, not held back.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    if (dec.hasError()) return std::nullopt;
    return s;
}

QString _valorCelda(const xlsx::Cell* celda) {
    if (!celda || celda->isEmpty()) return {};
    // Numbers, texts and every other kind come with the reader's text form.
    return celda->text;
}

namespace {

// Rows, columns and cell length use the same constants as the CSV reader, so both formats are
// refused at the same size.
xlsx::Limits limitesLibro() {
    xlsx::Limits l;
    l.maxPartBytes = kMaxParteLibro;
    l.maxTotalBytes = kMaxLibroDescomprimido;
    l.maxRows = kMaxFilasImportacion;
    l.maxColumns = kMaxColumnasImportacion;
    l.maxCellChars = kMaxCaracteresCelda;
    l.maxSharedStrings = kMaxTextosCompartidos;
    l.maxSharedChars = kMaxCaracteresCompartidos;
    l.maxDepth = kMaxAnidamientoLibro;
    return l;
}

// Rows arrive through a callback that fills the table; whether the table is returned is settled
// only after the reading has ended.
LecturaImport leerLibro(const QByteArray& bytes, AvanceLectura* avance) {
    using F = LecturaImport::Fallo;
    xlsx::Workbook wb = xlsx::Workbook::open(bytes, limitesLibro());
    LecturaImport l;
    bool parada = false;
    if (wb.ok() && !wb.sheetNames().isEmpty()) {
        wb.readRows(
            0,
            [&](qint64 numero, xlsx::Row&& celdas) {
                if (cancelada(avance)) {
                    // Notes that the stop came from the user, to tell it apart from the reader's
                    // own errors.
                    parada = true;
                    return false;
                }
                // Rows are placed by their number, counted from 1, not by arrival. A sheet with
                // only rows 1 and 4 gives four table rows, the middle two empty.
                const qsizetype i = qsizetype(numero - 1);
                if (i >= l.tabla.size()) l.tabla.resize(i + 1);
                QStringList& fila = l.tabla[i];
                // A row the file lists twice: its later cells join the earlier ones.
                if (fila.size() < celdas.size()) fila.resize(celdas.size());
                // Empty cells are passed over, so they do not wipe a value set by an earlier
                // listing of the same row.
                for (qsizetype c = 0; c < celdas.size(); ++c)
                    if (!celdas[c].isEmpty()) fila[c] = sinControles(_valorCelda(&celdas[c]));
                return true;
            },
            [avance](std::int64_t leido, std::int64_t total) { contar(avance, qsizetype(leido), qsizetype(total)); });
    }
    // Tested before the reader's error, so a cancel is reported as a cancel whatever state the
    // reader was left in.
    if (parada) return fallo(F::Cancelada);
    // A workbook that opens well but has no sheets carries no error of its own, so it is given
    // NoSheet here.
    switch (wb.ok() && wb.sheetNames().isEmpty() ? xlsx::Error::NoSheet : wb.error()) {
    case xlsx::Error::None: return l;
    case xlsx::Error::TooLarge: return fallo(F::Descomprimido);
    case xlsx::Error::SheetBounds: return fallo(F::Hoja);
    case xlsx::Error::CellTooLong: return fallo(F::Celda, wb.errorRow(), wb.errorColumn());
    case xlsx::Error::TooDeep: return fallo(F::Anidado);
    case xlsx::Error::NotAWorkbook:
    case xlsx::Error::NoSheet:
    case xlsx::Error::DocumentType:
    case xlsx::Error::Malformed: break;
    }
    return fallo(F::Ilegible);
}

}  // namespace

TablaImport _leerExcel(const QByteArray& bytes) { return leerLibro(bytes, nullptr).tabla; }

LecturaImport leerArchivoImport(const QString& nombreArchivo, const QByteArray& bytes, AvanceLectura* avance) {
    // What the picker should have refused already is refused here as well.
    if (bytes.size() > kMaxBytesImportacion) return fallo(LecturaImport::Fallo::Grande);
    // Every other extension, and a name without one, goes to the workbook reader.
    if (extensionImportacion(nombreArchivo) == QLatin1String("csv")) {
        const auto texto = textoUtf8Estricto(bytes);
        if (!texto) return fallo(LecturaImport::Fallo::Ilegible);
        return _leerCsv(*texto, avance);
    }
    return leerLibro(bytes, avance);
}

TablaImport tablaDeArchivo(const QString& nombreArchivo, const QByteArray& bytes) {
    return leerArchivoImport(nombreArchivo, bytes).tabla;
}

namespace {

// isSpace does not cover the byte-order mark, which would otherwise stick to the first header and
// keep it from matching.
bool blancoOMarca(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

// Indexed by CampoImport, so the lists must stay in the order of that enum. Entries must be
// lower-case, as headers are lower-cased before they are compared.
const std::array<QList<QLatin1StringView>, kCamposImport>& aliasesDeCampos() {
    using L = QLatin1StringView;
    static const std::array<QList<QLatin1StringView>, kCamposImport> a{{
        {L("unique id"), L("code"), L("codigo"), L("id")},
        {L("unique name"), L("name"), L("material"), L("nombre")},
        {L("model"), L("grade"), L("grado")},
        {L("barcode"), L("lot"), L("batch"), L("lote")},
        {L("categories"), L("category"), L("categoria")},
        {L("manufacturer"), L("supplier"), L("proveedor")},
        {L("presentation"), L("packaging"), L("presentacion")},
        {L("color")},
        {L("ubicacion"), L("location")},
        {L("balance on hand"), L("stock"), L("quantity"), L("cantidad")},
        {L("description"), L("notes"), L("nota"), L("notas")},
        {L("minimum stock"), L("min stock")},
        {L("drying temp"), L("drying temperature")},
    }};
    return a;
}

// The key that makes two materials the same: name and grade, trimmed, without case.
std::pair<QString, QString> claveMaterial(const QString& nombre, const QString& grado) {
    return {nombre.trimmed().toLower(), grado.trimmed().toLower()};
}

}  // namespace

// Only the ends are trimmed: " Unique Name " becomes "unique name", while two blanks between the
// words stay and match no alias.
QString normalizarEncabezado(const QString& texto) {
    qsizetype a = 0;
    qsizetype b = texto.size();
    while (a < b && blancoOMarca(texto[a])) ++a;
    while (b > a && blancoOMarca(texto[b - 1])) --b;
    return texto.mid(a, b - a).toLower();
}

MapaColumnas mapaColumnas(const QStringList& encabezado) {
    QStringList normal;
    normal.reserve(encabezado.size());
    for (const QString& h : encabezado) normal << normalizarEncabezado(h);
    MapaColumnas mapa;
    mapa.fill(-1);
    const auto& aliases = aliasesDeCampos();
    for (int campo = 0; campo < kCamposImport; ++campo) {
        // The order of the aliases outranks the order of the columns: with the headers Material,
        // Name the name comes from column 1, because "name" is listed before "material".
        for (QLatin1StringView alias : aliases[campo]) {
            const qsizetype i = normal.indexOf(alias);
            if (i >= 0) {
                mapa[campo] = i;
                break;
            }
        }
    }
    return mapa;
}

// A comma is taken as a thousands mark, never as a decimal one: "1,250.5" is passed on as
// "1250.5".
double leerCantidadImport(const QString& celda) {
    QString limpio;
    limpio.reserve(celda.size());
    for (QChar c : celda)
        if (c != QLatin1Char(',') && !c.isSpace()) limpio += c;
    return decimalDeFormulario(limpio).value_or(0);
}

double leerMinimoImport(const QString& celda) { return decimalDeFormulario(celda).value_or(0); }

std::optional<double> leerTemperaturaImport(const QString& celda) { return decimalDeFormulario(celda); }

// Each row after the header ends either in nuevos or in omitidos, so on success importados plus
// omitidos equals the table's rows less one. The materials are only returned; the existing list is
// not touched.
ResultadoImportacion planImportacion(const TablaImport& tabla, const ListaMateriales& existentes,
                                     const QString& fecha, const QString& creadoPor) {
    ResultadoImportacion r;
    if (tabla.size() < 2) {
        r.fallo = ResultadoImportacion::Fallo::SinFilas;
        return r;
    }
    const MapaColumnas mapa = mapaColumnas(tabla.first());
    // The name is the one column that must be there; any other that is missing reads as empty in
    // each row.
    if (mapa[int(CampoImport::Nombre)] < 0) {
        r.fallo = ResultadoImportacion::Fallo::SinColumnaNombre;
        return r;
    }

    // Built once: the rows are checked against these, and each new material joins them.
    IndiceCodigos codigos(existentes);
    QSet<std::pair<QString, QString>> claves;
    claves.reserve(existentes.size() + tabla.size());
    for (const auto& m : existentes) claves.insert(claveMaterial(m->nombre, m->grado));

    for (qsizetype i = 1; i < tabla.size(); ++i) {
        const QStringList& fila = tabla[i];
        const auto celda = [&](CampoImport c) {
            const qsizetype col = mapa[int(c)];
            // Rows may be shorter than the header: column 5 of a row with three cells reads as
            // empty instead of going out of range.
            return col >= 0 && col < fila.size() ? fila[col].trimmed() : QString();
        };
        const QString nombre = celda(CampoImport::Nombre);
        // Blank rows, including those that fill gaps in a sheet, end here and count as skipped.
        if (nombre.isEmpty()) {
            ++r.omitidos;
            continue;
        }
        const QString grado = celda(CampoImport::Grado);
        // The code plays no part in telling repeats: the same name with another grade is a new
        // material, and a repeated name and grade is skipped even under a new code.
        auto clave = claveMaterial(nombre, grado);
        if (claves.contains(clave)) {
            ++r.omitidos;
            continue;
        }
        // A code already listed, one that names another material's document, or one that
        // can name no document at all gets the next automatic code.
        QString codigo = celda(CampoImport::Codigo).toUpper();
        if (codigo.isEmpty() || codigos.existe(codigo) || codigos.documentoOcupado(codigo) ||
            !codigoEsDocumento(codigo))
            codigo = codigos.siguiente(nombre);

        auto m = std::make_shared<MaterialAlmacen>(codigo, nombre, leerCantidadImport(celda(CampoImport::Cantidad)), fecha);
        m->grado = grado;
        m->lote = celda(CampoImport::Lote);
        m->categoria = celda(CampoImport::Categoria);
        m->proveedor = celda(CampoImport::Proveedor);
        m->presentacion = celda(CampoImport::Presentacion);
        m->color = celda(CampoImport::Color);
        m->ubicacion = celda(CampoImport::Ubicacion);
        m->nota = celda(CampoImport::Nota);
        m->stockMinimo = leerMinimoImport(celda(CampoImport::StockMinimo));
        m->tempSecado = leerTemperaturaImport(celda(CampoImport::TempSecado));
        m->creadoPor = creadoPor;

        // Registered before the next row is looked at. If two rows with different names both bring
        // a free code A1, the first keeps it and the second gets an automatic one.
        codigos.agregar(codigo);
        claves.insert(std::move(clave));
        r.nuevos << std::move(m);
        ++r.importados;
    }
    return r;
}

QString mensajeArchivoIlegible() { return QStringLiteral("Could not read the selected file."); }

QString mensajeImportacion(const ResultadoImportacion& r) {
    switch (r.fallo) {
    case ResultadoImportacion::Fallo::SinFilas:
        return QStringLiteral("Could not read the file. Use an Excel (.xlsx) or CSV file with a header row.");
    case ResultadoImportacion::Fallo::SinColumnaNombre:
        return QStringLiteral("The file needs a column with the material name (Name / Material / Unique Name).");
    case ResultadoImportacion::Fallo::Ninguno: break;
    }
    return QStringLiteral("Imported %1 materials.\nSkipped %2 rows (duplicates or empty).").arg(r.importados).arg(r.omitidos);
}

QString mensajeArchivoGrande() {
    // Whole megabytes by integer division, taken from the constant so that the text follows the
    // limit.
    const QString mb = QString::number(kMaxBytesImportacion / (1024 * 1024));
    return ::tr(QStringLiteral("The file is too large to import (limit %1 MB).").arg(mb),
                QStringLiteral("El archivo es demasiado grande para importar (límite %1 MB).").arg(mb));
}

QString mensajeNoEsArchivo() {
    return ::tr(QStringLiteral("That is not a file that can be imported: only regular files are read (not devices, pipes or sockets)."),
                QStringLiteral("Eso no es un archivo que se pueda importar: solo se leen archivos comunes (no dispositivos, tuberías ni sockets)."));
}

QString mensajeCancelada(int importados) {
    if (importados == 0)
        return ::tr(QStringLiteral("Import cancelled. Nothing was imported."),
                    QStringLiteral("Importación cancelada. No se importó nada."));
    return ::tr(QStringLiteral("Import cancelled. Imported %1 materials; the rest of the file was not imported.").arg(importados),
                QStringLiteral("Importación cancelada. Se importaron %1 materiales; el resto del archivo no se importó.").arg(importados));
}

QString mensajeLectura(const LecturaImport& l) {
    using F = LecturaImport::Fallo;
    const auto mb = [](qint64 b) { return QString::number(b / (1024 * 1024)); };
    switch (l.fallo) {
    case F::Ninguno:
    case F::Ilegible: return {};
    // Materials are planned only after the reading ends, so a cancel here has added none.
    case F::Cancelada: return mensajeCancelada(0);
    case F::Grande: return mensajeArchivoGrande();
    case F::Descomprimido:
        return ::tr(QStringLiteral("The workbook is too large to import: unpacked, it holds more than can be read "
                                   "(%1 MB a part, %2 MB in all).")
                        .arg(mb(kMaxParteLibro), mb(kMaxLibroDescomprimido)),
                    QStringLiteral("El libro es demasiado grande para importar: descomprimido, tiene más de lo que se "
                                   "puede leer (%1 MB por parte, %2 MB en total).")
                        .arg(mb(kMaxParteLibro), mb(kMaxLibroDescomprimido)));
    // These figures are written out in both texts, so they must be changed by hand along with
    // kMaxFilasImportacion and kMaxColumnasImportacion.
    case F::Hoja:
        return ::tr(QStringLiteral("The file has more than 1,048,576 rows or 16,384 columns, more than a sheet holds. "
                                   "Nothing was imported."),
                    QStringLiteral("El archivo tiene más de 1.048.576 filas o 16.384 columnas, más de lo que cabe en "
                                   "una hoja. No se importó nada."));
    // The row and column come from the failed reading, both counted from 1, and the column is
    // shown by its sheet name. The 32,767 is written out and must follow kMaxCaracteresCelda.
    case F::Celda:
        return ::tr(QStringLiteral("The cell at row %1, column %2 holds more than 32,767 characters, the most a cell "
                                   "holds. Nothing was imported.")
                        .arg(l.fila)
                        .arg(xlsx::columnName(l.columna)),
                    QStringLiteral("La celda de la fila %1, columna %2 tiene más de 32.767 caracteres, lo máximo que "
                                   "cabe en una celda. No se importó nada.")
                        .arg(l.fila)
                        .arg(xlsx::columnName(l.columna)));
    case F::Anidado:
        return ::tr(QStringLiteral("The workbook cannot be read: its XML is nested more than %1 levels deep.")
                        .arg(kMaxAnidamientoLibro),
                    QStringLiteral("No se puede leer el libro: su XML está anidado a más de %1 niveles.")
                        .arg(kMaxAnidamientoLibro));
    }
    return {};
}
