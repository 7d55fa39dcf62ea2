#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "pdf/pdf.h"
#include "poppler.h"

using namespace pdf;
using pdftest::Word;

namespace {

const Word* find(const std::vector<Word>& ws, const QString& t) {
    for (const auto& w : ws)
        if (w.text == t)
            return &w;
    return nullptr;
}

QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

QImage sample(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h, QColor(200, 30, 40));
    return img;
}

}  // namespace

// Page sizes come out exactly as asked, per page, whatever their mix.
TEST(PdfDocument, PageFormatsInPoints) {
    Document doc;
    doc.addPage(PageFormat::letter(36), text(QStringLiteral("portrait")));
    doc.addPage(PageFormat::letterLandscape(28), text(QStringLiteral("landscape")));
    doc.addPage(PageFormat::custom(306, 520, 18), text(QStringLiteral("label")));
    const QByteArray bytes = doc.save();
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    ASSERT_EQ(pdftest::pageCount(bytes), 3);
    const auto sizes = pdftest::pageSizes(bytes);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], QSizeF(612, 792));
    EXPECT_EQ(sizes[1], QSizeF(792, 612));
    EXPECT_EQ(sizes[2], QSizeF(306, 520));
    EXPECT_EQ(pdftest::text(bytes, 3).trimmed(), QStringLiteral("label"));

    // Margins place the content: 18 pt in from the top-left corner.
    const auto ws = pdftest::words(bytes);
    const Word* w = find(ws, QStringLiteral("label"));
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->xMin, 18, 1.5);
    EXPECT_NEAR(w->yMin, 18, 3);
}

// The four Helvetica faces are embedded in a metric-compatible face and the text,
// accents included, reads back.
TEST(PdfDocument, HelveticaFacesAndExtractableText) {
    Document doc;
    doc.addPage(PageFormat::letter(36),
                column({text(QStringLiteral("Regular año"), style(12)),
                        text(QStringLiteral("Bold texto"), style(12, true)),
                        text(QStringLiteral("Italic máquina"), style(12, false, true)),
                        text(QStringLiteral("BoldItalic Sí"), style(12, true, true))}));
    const QByteArray bytes = doc.save();
    const QString txt = pdftest::text(bytes);
    for (const char* s : {"Regular año", "Bold texto", "Italic máquina", "BoldItalic Sí"})
        EXPECT_TRUE(txt.contains(QString::fromUtf8(s))) << s << "\n" << txt.toStdString();

    const QString fonts = pdftest::fonts(bytes);
    const QString family = helveticaFamily();
    EXPECT_TRUE(family == QStringLiteral("Liberation Sans") || family == QStringLiteral("Helvetica") ||
                family == QStringLiteral("Arial"))
        << family.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold "))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Italic "))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-BoldItalic "))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans "))) << fonts.toStdString();
    // Every font is embedded (column "emb" says yes on each line).
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
        }
}

// Size, letter spacing and alignment are what the page shows.
TEST(PdfDocument, TextSizeSpacingAndAlignment) {
    Document doc;
    doc.addPage(PageFormat::letter(36),
                column({text(QStringLiteral("Plain"), style(12)),
                        text(QStringLiteral("Plain"), TextStyle(style(12)).withSpacing(2)),
                        text(QStringLiteral("Middle"), style(16, true), Align::Center),
                        text(QStringLiteral("Right"), style(12), Align::Right)}));
    const auto ws = pdftest::words(doc.save());
    std::vector<const Word*> plain;
    for (const auto& w : ws)
        if (w.text == QStringLiteral("Plain"))
            plain.push_back(&w);
    ASSERT_EQ(plain.size(), 2u);
    // Five letters, 2 pt after each.
    EXPECT_NEAR((plain[1]->xMax - plain[1]->xMin) - (plain[0]->xMax - plain[0]->xMin), 8, 2.5);
    const Word* mid = find(ws, QStringLiteral("Middle"));
    ASSERT_TRUE(mid);
    EXPECT_NEAR((mid->xMin + mid->xMax) / 2, 306, 1.5);
    EXPECT_NEAR(mid->yMax - mid->yMin, 16 * 1.15, 3);
    const Word* right = find(ws, QStringLiteral("Right"));
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->xMax, 612 - 36, 1.5);
}

// Long text wraps inside its width and keeps every word.
TEST(PdfDocument, TextWrapsWithinItsWidth) {
    QString longText;
    for (int i = 1; i <= 60; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    Document doc;
    doc.addPage(PageFormat::custom(306, 520, 18), pad(text(longText.trimmed(), style(15)), Margins::all(18)));
    const auto ws = pdftest::words(doc.save());
    ASSERT_EQ(ws.size(), 60u);
    double bottom = 0;
    for (const auto& w : ws) {
        EXPECT_GE(w.xMin, 18 + 18 - 1);
        EXPECT_LE(w.xMax, 306 - 36 + 1);
        bottom = std::max(bottom, w.yMax);
    }
    EXPECT_GT(bottom, 200);  // many lines
}

// A flow breaks only between blocks: each block lands whole on one page, and the
// next page starts at the top margin.
TEST(PdfDocument, FlowBreaksBetweenBlocks) {
    std::vector<BlockPtr> blocks;
    for (int i = 1; i <= 30; ++i) {
        BoxStyle s;
        s.height = 100;
        s.fill = QColor(230, 230, 230);
        blocks.push_back(box(column({text(QStringLiteral("top%1").arg(i)), text(QStringLiteral("end%1").arg(i))}), s));
    }
    Document doc;
    doc.addFlow(PageFormat::letter(36), blocks);  // 720 pt of room: 7 blocks a page
    const QByteArray bytes = doc.save();
    EXPECT_EQ(pdftest::pageCount(bytes), 5);
    const auto ws = pdftest::words(bytes);
    for (int i = 1; i <= 30; ++i) {
        const Word* top = find(ws, QStringLiteral("top%1").arg(i));
        const Word* end = find(ws, QStringLiteral("end%1").arg(i));
        ASSERT_TRUE(top && end) << i;
        EXPECT_EQ(top->page, (i - 1) / 7 + 1) << i;
        EXPECT_EQ(end->page, top->page) << i;
        if ((i - 1) % 7 == 0) {
            EXPECT_NEAR(top->yMin, 36, 3) << i;
        }
    }
}

// Blocks taller than a page split where they can; a gap does not open a continued page.
TEST(PdfDocument, TallBlocksSplit) {
    std::vector<BlockPtr> lines;
    for (int i = 1; i <= 80; ++i)
        lines.push_back(text(QStringLiteral("line%1").arg(i), style(12)));
    QString para;
    for (int i = 1; i <= 400; ++i)
        para += QStringLiteral("w%1 ").arg(i);
    Document doc;
    doc.addFlow(PageFormat::custom(300, 300, 20),
                {pad(column(lines), Margins{8, 0, 0, 0}), spacer(50), text(para.trimmed(), style(11))});
    const QByteArray bytes = doc.save();
    const auto ws = pdftest::words(bytes);
    ASSERT_NE(find(ws, QStringLiteral("line80")), nullptr);
    ASSERT_NE(find(ws, QStringLiteral("w400")), nullptr);
    EXPECT_GE(pdftest::pageCount(bytes), 6);
    int maxPage = 0;
    for (const auto& w : ws) {
        EXPECT_LE(w.yMax, 280 + 1) << w.text.toStdString();
        EXPECT_GE(w.yMin, 20 - 1) << w.text.toStdString();
        maxPage = std::max(maxPage, w.page);
        if (w.text.startsWith(QStringLiteral("line"))) {
            EXPECT_NEAR(w.xMin, 28, 1.5);
        }
    }
    EXPECT_EQ(maxPage, pdftest::pageCount(bytes));
}

// Texts of any length lay out only what their lines show, and end where they are cut with "…":
// on a single page at its foot, in a flow after a few pages, and at their own line limit.
TEST(PdfDocument, LongTextsAreCutWithAnEllipsis) {
    QString largo;
    for (int i = 0; largo.size() < 10'000'000; ++i) largo += QStringLiteral("word%1 ").arg(i);
    const QChar puntos(0x2026);
    auto lineasDe = [](const QByteArray& pdf, int pagina = 0) {
        QStringList l = pdftest::text(pdf, pagina).remove(QLatin1Char('\f')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& x : l) x = x.trimmed();
        return l;
    };
    auto ultima = [&](const QByteArray& pdf, int pagina) {
        const QStringList l = lineasDe(pdf, pagina);
        return l.isEmpty() ? QString() : l.last();
    };

    Document pagina;
    pagina.addPage(PageFormat::custom(300, 200, 20), column({text(largo, style(12), Align::Center)}, Cross::Center));
    const QByteArray unaHoja = pagina.save();
    EXPECT_EQ(pdftest::pageCount(unaHoja), 1);
    EXPECT_TRUE(pdftest::text(unaHoja).startsWith(QStringLiteral("word0 word1")));
    EXPECT_TRUE(ultima(unaHoja, 1).endsWith(puntos)) << ultima(unaHoja, 1).toStdString();
    for (const auto& w : pdftest::words(unaHoja)) EXPECT_LE(w.yMax, 180 + 1) << w.text.toStdString();

    Document flujo;
    flujo.addFlow(PageFormat::custom(300, 200, 20), {text(largo, style(12))});
    const QByteArray hojas = flujo.save();
    const int n = pdftest::pageCount(hojas);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 9);
    EXPECT_TRUE(ultima(hojas, n).endsWith(puntos));

    TextStyle dos = style(12);
    dos.withMaxLines(2);
    Document corto;
    corto.addPage(PageFormat::custom(300, 200, 20), column({text(largo, dos), text(QStringLiteral("after"), style(12))}));
    const QStringList lineas = lineasDe(corto.save());
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[1].endsWith(puntos));
    EXPECT_EQ(lineas[2], QStringLiteral("after"));

    // A text that fits is laid out whole, without a mark.
    Document entero;
    entero.addPage(PageFormat::custom(300, 200, 20), text(QStringLiteral("short text"), dos));
    EXPECT_EQ(pdftest::text(entero.save()).trimmed(), QStringLiteral("short text"));
}

// Columns share a table's and a row's width by their weights.
TEST(PdfDocument, TableAndRowColumnWeights) {
    TableStyle ts;
    ts.cellPadding = Margins::all(4);
    ts.borderWidth = 1;
    ts.headerRows = 1;
    std::vector<TableRow> rows;
    rows.push_back({{TableCell(QStringLiteral("H1"), style(9.5, true)), TableCell(QStringLiteral("H2")),
                     TableCell(QStringLiteral("H3"), {}, Align::Right)},
                    QColor(220, 220, 220)});
    rows.push_back({{TableCell(QStringLiteral("A1")), TableCell(QStringLiteral("A2")),
                     TableCell(QStringLiteral("A3"), {}, Align::Right)},
                    QColor()});
    // 540 pt of width less four 1-pt lines: 536 shared 1 : 2 : 1.
    Document doc;
    doc.addFlow(PageFormat::letter(36),
                {table({1, 2, 1}, rows, ts),
                 row({RowItem::fixed(text(QStringLiteral("L")), 120), RowItem::flexible(text(QStringLiteral("F1")), 1),
                      RowItem::flexible(text(QStringLiteral("F3")), 3)})});
    const auto ws = pdftest::words(doc.save());
    const Word* h2 = find(ws, QStringLiteral("H2"));
    const Word* a3 = find(ws, QStringLiteral("A3"));
    const Word* a1 = find(ws, QStringLiteral("A1"));
    ASSERT_TRUE(h2 && a3 && a1);
    EXPECT_NEAR(a1->xMin, 36 + 1 + 4, 1.5);
    EXPECT_NEAR(h2->xMin, 36 + 1 + 134 + 1 + 4, 1.5);
    EXPECT_NEAR(a3->xMax, 612 - 36 - 1 - 4, 1.5);
    EXPECT_GT(a1->yMin, h2->yMax);
    const Word* f1 = find(ws, QStringLiteral("F1"));
    const Word* f3 = find(ws, QStringLiteral("F3"));
    ASSERT_TRUE(f1 && f3);
    EXPECT_NEAR(f1->xMin, 36 + 120, 1.5);
    EXPECT_NEAR(f3->xMin, 36 + 120 + 420.0 / 4, 1.5);
}

// Images from PNG and JPEG bytes are placed at the asked size; bytes of no image are
// left out without spoiling the page.
TEST(PdfDocument, ImagesFromPngAndJpeg) {
    const QByteArray png = encoded(sample(400, 100), "PNG");
    const QByteArray jpeg = encoded(sample(300, 300), "JPEG");
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    Document doc;
    doc.addPage(PageFormat::letter(36),
                column({image(png, {200, -1}), image(jpeg, {-1, 150}), image("not an image", {100, 100}),
                        text(QStringLiteral("after"))},
                       Cross::Center));
    const QByteArray bytes = doc.save();
    const QStringList lines = pdftest::images(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(lines.size(), 2) << pdftest::images(bytes).toStdString();
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    const QStringList first = lines[0].simplified().split(QLatin1Char(' '));
    const QStringList second = lines[1].simplified().split(QLatin1Char(' '));
    EXPECT_EQ(first[3], QStringLiteral("400"));
    EXPECT_EQ(first[12].toInt(), 144);  // 400 px over 200 pt
    EXPECT_EQ(second[3], QStringLiteral("300"));
    EXPECT_EQ(second[12].toInt(), 144);  // 300 px over 150 pt
    const auto words = pdftest::words(bytes);
    const Word* after = find(words, QStringLiteral("after"));
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->yMin, 36 + 50 + 150, 3);
}

// Boxes: padding moves the content in, a fixed width centres inside its column.
TEST(PdfDocument, BoxesPadAndPlaceTheirContent) {
    BoxStyle outer;
    outer.padding = Margins{12, 10, 12, 10};
    outer.fill = QColor(189, 189, 189);
    outer.borderWidth = 1;
    outer.radius = Corners::all(10);
    BoxStyle inner;
    inner.width = 100;
    inner.padding = Margins::all(5);
    inner.fill = Qt::white;
    inner.radius = Corners::top(8);
    Document doc;
    doc.addPage(PageFormat::custom(306, 520, 18),
                box(column({text(QStringLiteral("Inside")), box(text(QStringLiteral("Narrow")), inner)},
                           Cross::Center),
                    outer));
    const auto ws = pdftest::words(doc.save());
    const Word* inside = find(ws, QStringLiteral("Inside"));
    const Word* narrow = find(ws, QStringLiteral("Narrow"));
    ASSERT_TRUE(inside && narrow);
    EXPECT_NEAR(inside->yMin, 18 + 1 + 10, 3);
    EXPECT_NEAR((inside->xMin + inside->xMax) / 2, 153, 1.5);
    EXPECT_NEAR(narrow->xMin, 153 - 50 + 5, 1.5);
}

// A one-page label of nested blocks: a rounded frame filling the page's content, a
// header with only its top corners rounded holding a logo in a white box, a thin
// strip, centred body lines, a filled box, and a row whose cells align at the bottom.
TEST(PdfDocument, OnePageLabelOfNestedBlocks) {
    const PageFormat f = PageFormat::custom(306, 520, 18);
    BoxStyle logoBox;
    logoBox.fill = Qt::white;
    logoBox.radius = Corners::all(8);
    logoBox.padding = Margins{12, 6, 12, 6};
    BoxStyle header;
    header.fill = QColor(21, 71, 148);
    header.radius = Corners::top(10);
    header.padding = Margins::all(12);
    BoxStyle strip;
    strip.fill = QColor(200, 30, 40);
    strip.height = 4;
    BoxStyle temp;
    temp.fill = QColor(200, 30, 40);
    temp.radius = Corners::all(8);
    temp.padding = Margins{16, 10, 16, 10};
    BoxStyle frame;
    frame.fill = Qt::white;
    frame.borderWidth = 1;
    frame.borderColor = QColor(97, 97, 97);
    frame.radius = Corners::all(10);
    frame.height = f.contentHeight();
    const TextStyle white = TextStyle(style(19, true)).withColor(Qt::white);
    auto body = column({text(QStringLiteral("PP-H 1102"), style(30, true), Align::Center),
                        text(QStringLiteral("Natural"), style(19), Align::Center), spacer(12),
                        box(text(QStringLiteral("DRYING TEMP: 180 F"), white), temp),
                        row({RowItem::fixed(text(QStringLiteral("LABEL"), style(9, true)), 120),
                             RowItem::flexible(text(QStringLiteral("Value"), style(11)))},
                            Cross::End)},
                       Cross::Center);
    auto label = box(column({box(column({box(image(encoded(sample(867, 169), "PNG"), {-1, 40}), logoBox),
                                         spacer(6),
                                         text(QStringLiteral("CORVANE GROUP"), TextStyle(white).withSize(12).withSpacing(1))},
                                        Cross::Center),
                                 header),
                             box(nullptr, strip), pad(body, Margins::all(18))}),
                     frame);
    Document doc;
    doc.addPage(f, label);
    const QByteArray bytes = doc.save();
    ASSERT_EQ(pdftest::pageSizes(bytes), (std::vector<QSizeF>{QSizeF(306, 520)}));
    const auto ws = pdftest::words(bytes);
    const Word* name = find(ws, QStringLiteral("PP-H"));
    const Word* group = find(ws, QStringLiteral("CORVANE"));
    const Word* lbl = find(ws, QStringLiteral("LABEL"));
    const Word* val = find(ws, QStringLiteral("Value"));
    ASSERT_TRUE(name && group && lbl && val);
    // Header: 1 frame + 12 padding + 6 + 40 logo + 6 + 6 gap, then the name after the strip.
    EXPECT_NEAR(group->yMin, 18 + 1 + 12 + 52 + 6, 3);
    EXPECT_GT(name->yMin, group->yMax + 12 + 4 + 18 - 3);
    EXPECT_NEAR(lbl->yMax, val->yMax, 1.5);
    EXPECT_NEAR(val->xMin, 18 + 1 + 18 + 120, 1.5);
    const QStringList imgs = pdftest::images(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(imgs.size(), 1);
}

// Drawn onto another paged device (a printer at its own resolution), a document keeps the
// pages, paper sizes and places of what it saves.
TEST(PdfDocument, DrawnOnAPagedDeviceAsSaved) {
    std::vector<BlockPtr> blocks;
    for (int i = 1; i <= 12; ++i) {
        BoxStyle s;
        s.height = 100;
        blocks.push_back(box(text(QStringLiteral("block%1").arg(i), style(14, i % 2)), s));
    }
    Document doc;
    doc.addFlow(PageFormat::letter(36), blocks);
    doc.addPage(PageFormat::letterLandscape(28), text(QStringLiteral("wide"), style(20, true)));
    const QByteArray saved = doc.save();

    QByteArray printed;
    {
        QBuffer buf(&printed);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter printer(&buf);
        printer.setResolution(600);
        ASSERT_TRUE(doc.draw(printer));
    }
    ASSERT_EQ(pdftest::pageCount(printed), pdftest::pageCount(saved));
    EXPECT_EQ(pdftest::pageSizes(printed), pdftest::pageSizes(saved));
    const auto want = pdftest::words(saved), got = pdftest::words(printed);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].page, want[i].page) << qPrintable(want[i].text);
        EXPECT_NEAR(got[i].xMin, want[i].xMin, 0.5) << qPrintable(want[i].text);
        EXPECT_NEAR(got[i].yMin, want[i].yMin, 0.5) << qPrintable(want[i].text);
    }
}

// The document behind saved bytes is found again while the bytes are held, by their content;
// bytes nobody holds any more, or made elsewhere, find none.
TEST(PdfDocument, SavedDocumentFoundByItsBytes) {
    Document doc;
    doc.addPage(PageFormat::letter(36), text(QStringLiteral("kept")));
    QByteArray bytes = doc.save();
    const QByteArray copy(bytes.constData(), bytes.size());
    const auto found = Document::savedAs(copy);
    ASSERT_TRUE(found);
    QByteArray again;
    {
        QBuffer buf(&again);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        ASSERT_TRUE(found->draw(w));
    }
    EXPECT_NE(pdftest::text(again, 1, false).indexOf(QStringLiteral("kept")), -1);

    bytes = QByteArray();
    EXPECT_FALSE(Document::savedAs(copy));
    EXPECT_FALSE(Document::savedAs(QByteArray("%PDF-1.4 made elsewhere")));
}
