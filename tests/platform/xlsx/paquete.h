/*
 * Builds zip archives in memory for tests, keeping what the headers say apart from the data they
 * hold. A part goes through entrada, which packs it and works out its checksum and size, and then
 * through archivo, which lays the entries out as a zip. A test can alter the Entrada between those
 * two calls, which is how forged or unusual archives come about. zip and zipQueMiente wrap these
 * steps, and libroSimple supplies the parts of a small workbook in a fixed order that tests index
 * into.
 */
#pragma once
// Workbooks made in the tests from literal XML, written by a small zip writer over zlib.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <ostream>
#include <utility>

#include <zlib.h>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba {

using Partes = QList<std::pair<QString, QByteArray>>;

// The negative window bits ask zlib for a bare deflate stream without its own header and trailer,
// the form zip entries hold. deflateBound sizes the buffer for the worst case, so one call with
// Z_FINISH takes all the input, and the buffer is then cut to total_out.
inline QByteArray desinflar(const QByteArray& datos) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&s, uLong(datos.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    s.avail_in = uInt(datos.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// One entry as it goes into the archive: its data as stored, and what the headers say.
struct Entrada {
    QString nombre;
    QByteArray datos;       // stored or deflated, as method says
    quint16 metodo = 8;     // 0 stored, 8 deflated
    quint32 crc = 0;
    // Kept apart from datos so that a test can make the two disagree.
    quint64 tamano = 0;     // what the headers claim it unpacks to
    bool zip64 = false;     // sizes and offset in a zip64 extra field
};

// The checksum and size are those of the data before packing, as zip headers want them. Any method
// other than 8 leaves the bytes as they came.
inline Entrada entrada(const QString& nombre, const QByteArray& datos, quint16 metodo = 8) {
    Entrada e;
    e.nombre = nombre;
    e.metodo = metodo;
    e.datos = metodo == 8 ? desinflar(datos) : datos;
    e.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(datos.constData()), uInt(datos.size())));
    e.tamano = quint64(datos.size());
    return e;
}

namespace detalle {
inline void u16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
inline void u32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
inline void u64(QByteArray& b, quint64 v) {
    char c[8];
    qToLittleEndian(v, c);
    b.append(c, 8);
}
}  // namespace detalle

// The archive of the entries: local headers and data, the central directory, its end record.
inline QByteArray archivo(const QList<Entrada>& entradas) {
    using namespace detalle;
    QByteArray out;
    QByteArray dir;
    for (const Entrada& e : entradas) {
        const QByteArray nombre = e.nombre.toUtf8();
        // Taken before the local header is written, as the directory must point to that header's
        // first byte: 0 for the first entry.
        const quint32 offset = quint32(out.size());
        QByteArray extra;
        if (e.zip64) {
            // The zip64 field: id 1, then a length of 24 for three 8-byte values, in the order
            // unpacked size, packed size, offset.
            u16(extra, 0x0001);
            u16(extra, 24);
            u64(extra, e.tamano);
            u64(extra, quint64(e.datos.size()));
            u64(extra, offset);
        }
        // All ones in a 32-bit field sends the reader to the zip64 field for the value.
        const quint32 comp = e.zip64 ? 0xFFFFFFFF : quint32(e.datos.size());
        const quint32 tam = e.zip64 ? 0xFFFFFFFF : quint32(e.tamano);
        u32(out, 0x04034b50);
        u16(out, 20);
        // Bit 11 marks the name as UTF-8, matching toUtf8 above.
        u16(out, 0x0800);
        u16(out, e.metodo);
        u32(out, 0);
        u32(out, e.crc);
        u32(out, comp);
        u32(out, tam);
        u16(out, quint16(nombre.size()));
        u16(out, quint16(extra.size()));
        out += nombre;
        out += extra;
        out += e.datos;
        // The directory record repeats the values of the local header and collects in dir until
        // the data of all entries is out.
        u32(dir, 0x02014b50);
        u16(dir, 20);
        u16(dir, 20);
        u16(dir, 0x0800);
        u16(dir, e.metodo);
        u32(dir, 0);
        u32(dir, e.crc);
        u32(dir, comp);
        u32(dir, tam);
        u16(dir, quint16(nombre.size()));
        u16(dir, quint16(extra.size()));
        u16(dir, 0);
        u16(dir, 0);
        u16(dir, 0);
        u32(dir, 0);
        u32(dir, e.zip64 ? 0xFFFFFFFF : offset);
        dir += nombre;
        dir += extra;
    }
    const quint32 dirOffset = quint32(out.size());
    out += dir;
    // The end record with an empty comment takes 4 + 4 × 2 + 2 × 4 + 2 = 22 bytes, the length a
    // test cuts off to lose it.
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entradas.size()));
    u16(out, quint16(entradas.size()));
    u32(out, quint32(dir.size()));
    u32(out, dirOffset);
    u16(out, 0);
    return out;
}

// A zip of the parts as given, deflated.
inline QByteArray zip(const Partes& partes) {
    QList<Entrada> e;
    for (const auto& [nombre, datos] : partes) e << entrada(nombre, datos);
    return archivo(e);
}

// The parts and one more whose headers claim declaredSize bytes while its deflated data holds realData.
inline QByteArray zipQueMiente(const Partes& partes, const QString& nombre, const QByteArray& realData,
                               unsigned long declaredSize) {
    QList<Entrada> e;
    for (const auto& [n, datos] : partes) e << entrada(n, datos);
    // The checksum still matches realData, so the size is the only false value in the headers.
    Entrada falsa = entrada(nombre, realData);
    falsa.tamano = declaredSize;
    e << falsa;
    return archivo(e);
}

inline constexpr char kNsMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr char kNsRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char kNsPkg[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// The relationship type is built from rel, so a workbook in the strict namespaces passes its own.
// destino may be relative or start with a slash.
inline QByteArray relsRaiz(const QString& destino = QStringLiteral("xl/workbook.xml"),
                           const QString& rel = QString::fromLatin1(kNsRel)) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/officeDocument\" "
                          "Target=\"%3\"/></Relationships>")
        .arg(QString::fromLatin1(kNsPkg), rel, destino)
        .toUtf8();
}

// A transitional workbook of one sheet with the given sheetData content, shared strings and
// styles (both optional).
inline Partes libroSimple(const QString& filas, const QString& compartidas = {}, const QString& estilos = {}) {
    // Tests rely on this order: 0 root relationships, 1 workbook relationships, 2 workbook, 3
    // sheet. Shared strings and styles come after, so leaving them out moves none of these.
    Partes p;
    p.push_back({QStringLiteral("_rels/.rels"), relsRaiz()});
    QString rels = QStringLiteral("<Relationships xmlns=\"%1\">"
                                  "<Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet1.xml\"/>")
                       .arg(QString::fromLatin1(kNsPkg), QString::fromLatin1(kNsRel));
    // An empty argument drops both the relationship here and the part below, so no target is left
    // without its part.
    if (!compartidas.isEmpty())
        rels += QStringLiteral("<Relationship Id=\"rId2\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                    .arg(QString::fromLatin1(kNsRel));
    if (!estilos.isEmpty())
        rels += QStringLiteral("<Relationship Id=\"rId3\" Type=\"%1/styles\" Target=\"styles.xml\"/>")
                    .arg(QString::fromLatin1(kNsRel));
    rels += QStringLiteral("</Relationships>");
    p.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8()});
    p.push_back({QStringLiteral("xl/workbook.xml"),
                 QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"Hoja1\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>")
                     .arg(QString::fromLatin1(kNsMain), QString::fromLatin1(kNsRel))
                     .toUtf8()});
    p.push_back({QStringLiteral("xl/worksheets/sheet1.xml"),
                 QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
                     .arg(QString::fromLatin1(kNsMain), filas)
                     .toUtf8()});
    if (!compartidas.isEmpty())
        p.push_back({QStringLiteral("xl/sharedStrings.xml"),
                     QStringLiteral("<sst xmlns=\"%1\">%2</sst>").arg(QString::fromLatin1(kNsMain), compartidas).toUtf8()});
    if (!estilos.isEmpty())
        p.push_back({QStringLiteral("xl/styles.xml"),
                     QStringLiteral("<styleSheet xmlns=\"%1\">%2</styleSheet>").arg(QString::fromLatin1(kNsMain), estilos).toUtf8()});
    return p;
}

}  // namespace prueba
