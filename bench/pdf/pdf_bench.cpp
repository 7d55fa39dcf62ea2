// pdf_bench [folder]: prints the time to lay out and save each manual (both
// languages) and a 2,000-row paginated table; with a folder, writes the manuals there.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include "core/impresos/banner_pdf.h"
#include "core/pantallas/imprimir_manual.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!out.isEmpty())
        QDir().mkpath(out);

    // Warm the font cache once so the figures show steady-state work.
    documentoManualAyuda(manualesAyuda().front(), QStringLiteral("en")).save();

    for (const ManualM& m : manualesAyuda()) {
        for (const QString& idioma : {QStringLiteral("en"), QStringLiteral("es")}) {
            QElapsedTimer t;
            t.start();
            const int rounds = 20;
            QByteArray bytes;
            for (int i = 0; i < rounds; ++i)
                bytes = documentoManualAyuda(m, idioma).save();
            std::printf("manual %-14s %s  %7.2f ms/doc  %6lld bytes\n", qPrintable(m.clave), qPrintable(idioma),
                        double(t.nsecsElapsed()) / 1e6 / rounds, static_cast<long long>(bytes.size()));
            if (!out.isEmpty()) {
                QFile f(QDir(out).filePath(m.clave + QLatin1Char('_') + idioma + QStringLiteral(".pdf")));
                if (f.open(QIODevice::WriteOnly))
                    f.write(bytes);
            }
        }
    }

    // A production-sheet-sized flow: one block per record, on landscape Letter.
    std::vector<pdf::BlockPtr> blocks{_bannerPdf(QStringLiteral("PRODUCTION SHEET - F0005"))};
    const std::vector<double> flex = {22, 10, 11, 11, 11, 11, 13, 14, 17};
    for (int i = 0; i < 2000; ++i) {
        std::vector<pdf::RowItem> cells;
        for (double f : flex)
            cells.push_back(pdf::RowItem::flexible(pdf::text(QString::number(i * 7 + int(f)), pdf::style(9.5)), f));
        blocks.push_back(pdf::pad(pdf::row(std::move(cells)), pdf::Margins{0, 3, 0, 3}));
        blocks.push_back(pdf::rule(0.5, QColor(200, 200, 200)));
    }
    pdf::Document doc;
    doc.addFlow(pdf::PageFormat::letterLandscape(28), blocks);
    QElapsedTimer t;
    t.start();
    const QByteArray bytes = doc.save();
    std::printf("2000-row sheet: %.1f ms, %lld bytes\n", double(t.nsecsElapsed()) / 1e6,
                static_cast<long long>(bytes.size()));
    return 0;
}
