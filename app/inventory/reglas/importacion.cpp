/*
 * Turns a chosen file into new materials in stages: bytes become a table of texts, the header row
 * becomes a column map, and the remaining rows are read through that map. Content that cannot be
 * read gives an empty table, which planImportacion then reports as SinFilas. Each accepted row
 * joins the code and name indexes at once, so later rows are checked against it too. The existing
 * list is left unchanged; the result carries the new records and the counts for the message.
 */
#include "inventory/reglas/importacion.h"

#include "core/numeros.h"
#include "inventory/reglas/codigos.h"
#include "inventory/reglas/material.h"
#include "xlsx/xlsx.h"

#include <QSet>
#include <QStringDecoder>
#include <utility>

// A single pass with one state flag, enComillas. The text "a ""b"", c",d gives two fields: a "b",
// c and then d. A quote that is never closed takes the rest of the text, commas and line ends
// included, into its field.
TablaImport _parseCsv(const QString& entrada) {
    QString texto = entrada;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    TablaImport tabla;
    QStringList fila;
    QString campo;
    bool enComillas = false;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (enComillas) {
            if (c == QLatin1Char('"')) {
                // Looks one character ahead to tell a doubled quote from a closing one; the extra
                // ++i skips the second of the pair.
                if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                    campo += QLatin1Char('"');
                    ++i;
                } else {
                    enComillas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"')) {
            enComillas = true;
        } else if (c == QLatin1Char(',')) {
            fila << std::exchange(campo, QString());
        } else if (c == QLatin1Char('\n')) {
            // An empty line still makes a row, holding one empty field; planImportacion later
            // counts it as skipped.
            fila << std::exchange(campo, QString());
            tabla << std::exchange(fila, QStringList());
        } else {
            campo += c;
        }
    }
    // Saves a last row that has no line end. After a final LF both are empty, so no extra row
    // appears.
    if (!campo.isEmpty() || !fila.isEmpty()) {
        fila << campo;
        tabla << fila;
    }
    return tabla;
}

QString extensionImportacion(const QString& nombreArchivo) {
    const qsizetype punto = nombreArchivo.lastIndexOf(QLatin1Char('.'));
    // Covers -1 (no dot) and 0 (a name such as ".csv"); both give no extension, so tablaDeArchivo
    // takes them for workbooks.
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

TablaImport _leerExcel(const QByteArray& bytes) {
    TablaImport tabla;
    const auto hoja = xlsx::readFirstSheet(bytes);
    if (!hoja) return tabla;
    tabla.reserve(hoja->rows.size());
    for (const xlsx::Row& fila : hoja->rows) {
        QStringList t;
        t.reserve(fila.size());
        for (const xlsx::Cell& c : fila) t << _valorCelda(&c);
        tabla << std::move(t);
    }
    return tabla;
}

// Only "csv" goes to the text path; every other extension, or none, is tried as a workbook.
TablaImport tablaDeArchivo(const QString& nombreArchivo, const QByteArray& bytes) {
    if (extensionImportacion(nombreArchivo) == QLatin1String("csv")) {
        const auto texto = textoUtf8Estricto(bytes);
        return texto ? _parseCsv(*texto) : TablaImport();
    }
    return _leerExcel(bytes);
}

namespace {

// isSpace does not cover U+FEFF. Left in place, the mark would keep the first header from matching
// its alias.
bool blancoOMarca(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

// The lists follow the order of CampoImport, which indexes them. Aliases must be lower case, as
// they are compared with normalized headers, and the earlier one in a list has priority.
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
    // 0 is a real column, so a field without one needs -1.
    mapa.fill(-1);
    const auto& aliases = aliasesDeCampos();
    for (int campo = 0; campo < kCamposImport; ++campo) {
        for (QLatin1StringView alias : aliases[campo]) {
            // Alias order outranks column order: with the headers Material, Name the name field
            // gets column 1, because "name" is tried before "material".
            const qsizetype i = normal.indexOf(alias);
            if (i >= 0) {
                mapa[campo] = i;
                break;
            }
        }
    }
    return mapa;
}

double leerCantidadImport(const QString& celda) {
    QString limpio;
    limpio.reserve(celda.size());
    // Commas count as thousands separators, so "1,250.5" is read as 1250.5.
    for (QChar c : celda)
        if (c != QLatin1Char(',') && !c.isSpace()) limpio += c;
    return decimalDeFormulario(limpio).value_or(0);
}

double leerMinimoImport(const QString& celda) { return decimalDeFormulario(celda).value_or(0); }

std::optional<double> leerTemperaturaImport(const QString& celda) { return decimalDeFormulario(celda); }

ResultadoImportacion planImportacion(const TablaImport& tabla, const ListaMateriales& existentes,
                                     const QString& fecha, const QString& creadoPor) {
    ResultadoImportacion r;
    // A header alone has nothing to import. This check also has to precede tabla.first(), which
    // needs a row.
    if (tabla.size() < 2) {
        r.fallo = ResultadoImportacion::Fallo::SinFilas;
        return r;
    }
    const MapaColumnas mapa = mapaColumnas(tabla.first());
    if (mapa[int(CampoImport::Nombre)] < 0) {
        r.fallo = ResultadoImportacion::Fallo::SinColumnaNombre;
        return r;
    }

    // Built once: the rows are checked against these, and each new material joins them.
    IndiceCodigos codigos(existentes);
    QSet<std::pair<QString, QString>> claves;
    // Room for the most keys possible, as each row adds at most one.
    claves.reserve(existentes.size() + tabla.size());
    for (const auto& m : existentes) claves.insert(claveMaterial(m->nombre, m->grado));

    // Starts after the header. Each row raises exactly one of the two counters, so together they
    // equal the rows below the header.
    for (qsizetype i = 1; i < tabla.size(); ++i) {
        const QStringList& fila = tabla[i];
        const auto celda = [&](CampoImport c) {
            const qsizetype col = mapa[int(c)];
            // A row shorter than the header reads as empty in its missing cells, just like a field
            // without a column.
            return col >= 0 && col < fila.size() ? fila[col].trimmed() : QString();
        };
        const QString nombre = celda(CampoImport::Nombre);
        if (nombre.isEmpty()) {
            ++r.omitidos;
            continue;
        }
        const QString grado = celda(CampoImport::Grado);
        auto clave = claveMaterial(nombre, grado);
        // Name and grade alone decide a repeat. A row with a known code but another grade is kept,
        // and receives a new code below.
        if (claves.contains(clave)) {
            ++r.omitidos;
            continue;
        }
        // A code already listed, one that names another material's document, or one that
        // can name no document at all gets the next automatic code.
        QString codigo = celda(CampoImport::Codigo).toUpper();
        // If AB0007 is the highest AB code listed, a row named "abs" that repeats it gets AB0008,
        // unless that document name is taken.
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

        // Has to happen before the next row is read: otherwise two rows needing an automatic code
        // with the same prefix would get the same one.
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
    // Reached without a failure, even when every row was skipped; the first count is then 0.
    return QStringLiteral("Imported %1 materials.\nSkipped %2 rows (duplicates or empty).").arg(r.importados).arg(r.omitidos);
}
