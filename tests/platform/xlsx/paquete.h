/*
 * Builds xlsx packages in memory for the tests. relsRaiz and libroSimple write a workbook's XML as
 * an ordered list of part names and bytes, which a test may edit before it becomes an archive. zip
 * and zipQueMiente turn such a list into the bytes of a zip, both through escribir, so entries
 * come out in list order. The XML is put together as plain text and not checked, so broken or
 * incomplete packages can be made too.
 */
#pragma once
// Workbooks made in the tests from literal XML, written with QuaZip.
#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <ostream>
#include <utility>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba {

using Partes = QList<std::pair<QString, QByteArray>>;

// z must already be open for creating. Each entry is closed before the next one opens, since a zip
// being written has one current entry at a time.
inline void escribir(QuaZip& z, const Partes& partes) {
    for (const auto& [nombre, datos] : partes) {
        QuaZipFile f(&z);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(nombre));
        f.write(datos);
        f.close();
    }
}

// A zip of the parts as given, deflated.
inline QByteArray zip(const Partes& partes) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QuaZip z(&buf);
    z.open(QuaZip::mdCreate);
    escribir(z, partes);
    // Closing writes the central directory through buf into out; without it the bytes are no
    // readable archive.
    z.close();
    return out;
}

// One part whose header claims declaredSize bytes while the deflated data holds realData.
inline QByteArray zipQueMiente(const Partes& partes, const QString& nombre, const QByteArray& realData,
                               unsigned long declaredSize) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QuaZip z(&buf);
    z.open(QuaZip::mdCreate);
    escribir(z, partes);
    // Raw deflate of the real data, written as it is.
    z_stream s{};
    // Negative window bits give a bare deflate stream with no zlib header or checksum, which is
    // the form a zip entry stores.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper limit for this stream's settings, so the single Z_FINISH call below
    // has room to end the stream.
    QByteArray comp(int(deflateBound(&s, uLong(realData.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(realData.constData()));
    s.avail_in = uInt(realData.size());
    s.next_out = reinterpret_cast<Bytef*>(comp.data());
    s.avail_out = uInt(comp.size());
    deflate(&s, Z_FINISH);
    // Cuts the buffer from the bound to the bytes produced; the zeros left over would otherwise be
    // stored in the entry.
    comp.resize(int(s.total_out));
    deflateEnd(&s);
    QuaZipNewInfo info(nombre);
    info.uncompressedSize = declaredSize;
    // The checksum is of the real data, so the declared size is what disagrees with the content.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(realData.constData()), uInt(realData.size())));
    QuaZipFile f(&z);
    // The last argument asks for raw mode: QuaZip stores the bytes as they come and takes size and
    // checksum from the caller instead of working them out.
    f.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_BEST_COMPRESSION, true);
    f.write(comp);
    f.close();
    z.close();
    return out;
}

inline constexpr char kNsMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used both as the namespace of the r:id attribute and as the prefix of relationship types, as in
// "%2/worksheet".
inline constexpr char kNsRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr char kNsPkg[] = "http://schemas.openxmlformats.org/package/2006/relationships";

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
    // Tests edit the list by index: 0 is the root relationships, 1 the workbook's, 2 the workbook
    // and 3 the sheet. The optional parts go last so that these places hold.
    Partes p;
    p.push_back({QStringLiteral("_rels/.rels"), relsRaiz()});
    QString rels = QStringLiteral("<Relationships xmlns=\"%1\">"
                                  "<Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet1.xml\"/>")
                       .arg(QString::fromLatin1(kNsPkg), QString::fromLatin1(kNsRel));
    // An empty argument leaves out the relationship here and the part below; both conditions must
    // agree, or a relationship would point at nothing.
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
    // filas goes in as it is, so it must already be escaped XML. The two-argument arg fills both
    // markers in one pass, so a "%1" inside filas stays as text.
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
