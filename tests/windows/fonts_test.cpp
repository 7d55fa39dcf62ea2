// The app's faces on Windows (here under Wine, whose stand-ins differ from Windows' own fonts):
// bold text is heavier than regular text, drawn by a style sheet and by a painting delegate, at
// 1x and at 144 DPI; every kind of widget draws in them; the fixed-pitch face is fixed-pitch; the
// material card's lines are apart at every scale.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

#include "inventory/materiales/pestana_materiales.h"
#include "ui/campos.h"
#include "ui/tema.h"

namespace {

// How much ink a text leaves, in pixels' worth of black: on white, and on a see-through surface
// (the lists' viewports are), where Windows draws glyphs another way.
int tinta(const QFont& f, double escala = 1.0, bool transparente = false) {
    QImage img((QSizeF(420, 60) * escala).toSize(), transparente ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.setDevicePixelRatio(escala);
    img.fill(transparente ? Qt::transparent : Qt::white);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(transparente ? Qt::white : Qt::black);
        p.drawText(QRect(4, 0, 416, 60), Qt::AlignVCenter, QStringLiteral("Stock Out EJEMPLO ABS 110 lb"));
    }
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += transparente ? qAlpha(img.pixel(x, y)) : 255 - qGray(img.pixel(x, y));
    return int(n / 255 / (escala * escala));
}

// The lines of text a picture shows inside a box (in its own pixels): runs of pixel rows that
// hold ink, with at least one clear row between two of them. Lines that touch count as one.
int lineasDeTexto(const QImage& img, const QRect& zona, QColor fondo) {
    int lineas = 0;
    bool enLinea = false;
    for (int y = zona.top(); y <= zona.bottom(); ++y) {
        bool tinta = false;
        for (int x = zona.left(); x <= zona.right() && !tinta; ++x)
            tinta = std::abs(qGray(img.pixel(x, y)) - qGray(fondo.rgb())) > 40;
        if (tinta && !enLinea) ++lineas;
        enLinea = tinta;
    }
    return lineas;
}

}  // namespace

TEST(WindowsFonts, BoldIsHeavierWhereverItIsAskedFor) {
    // A view of the app's (a style sheet of its own, as the lists have): the font its delegate
    // paints with; and a label whose style sheet asks for weight 600.
    QListView vista;
    vista.setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    vista.ensurePolished();
    QLabel titulo(QStringLiteral("Stock Out EJEMPLO ABS 110 lb"));
    titulo.setStyleSheet(QStringLiteral("font-weight: 600;"));
    titulo.ensurePolished();
    for (double escala : {1.0, 1.5}) {
        for (int px : {13, 16, 18}) {
            const QFont regular = ui::fuentePx(vista.font(), px, QFont::Normal);
            for (int peso : {int(QFont::DemiBold), int(QFont::Bold)}) {
                const QFont negrita = ui::fuentePx(vista.font(), px, peso);
                for (bool transparente : {false, true})
                    EXPECT_GT(tinta(negrita, escala, transparente), tinta(regular, escala, transparente) * 5 / 4)
                        << qPrintable(QFontInfo(negrita).family()) << " " << px << " px, weight " << peso << ", "
                        << escala << "x" << (transparente ? ", see-through" : "");
            }
        }
        QFont etiqueta = titulo.font();
        EXPECT_GE(etiqueta.weight(), 600);
        QFont normal = etiqueta;
        normal.setWeight(QFont::Normal);
        EXPECT_GT(tinta(etiqueta, escala), tinta(normal, escala) * 5 / 4) << escala << "x";
    }
}

// Windows gives some kinds of widget fonts of their own (item views, menus): every one draws in
// the app's face, the painted lists included.
TEST(WindowsFonts, EveryKindOfWidgetHasTheAppsFace) {
    QListView lista;
    QTreeView arbol;
    QMenu menu;
    QLabel etiqueta;
    QPushButton boton;
    for (QWidget* w : std::initializer_list<QWidget*>{&lista, &arbol, &menu, &etiqueta, &boton}) {
        w->ensurePolished();
        const QString familia = QFontInfo(w->font()).family();
        EXPECT_TRUE(tema::familias().contains(familia)) << w->metaObject()->className() << ": " << qPrintable(familia);
        EXPECT_EQ(w->font().pixelSize(), 14) << w->metaObject()->className();
    }
}

TEST(WindowsFonts, TheFixedFaceIsFixedPitchAndSansSerif) {
    const QFont fija = tema::fuenteFija(14);
    const QFontInfo info(fija);
    EXPECT_TRUE(info.fixedPitch()) << qPrintable(info.family());
    EXPECT_TRUE(fija.families().contains(info.family())) << qPrintable(info.family()) << " is a fallback";
    const QFontInfo general(QApplication::font());
    EXPECT_TRUE(tema::familias().contains(general.family())) << qPrintable(general.family()) << " is a fallback";
}

// The card painted at 1x, 1.5x (144 DPI) and 2x, in the app's face and in the system's own
// (Tahoma): name, code and location, lot and stock are four lines with clear space between
// them, descenders and capitals included.
TEST(WindowsFonts, TheMaterialCardsLinesNeverTouch) {
    for (const QString& familia : {QString(), QStringLiteral("Tahoma")}) {
        QListView vista;
        if (!familia.isEmpty()) {
            QFont f = vista.font();
            f.setFamilies({familia});
            vista.setFont(f);
        }
        vista.resize(900, 400);
        auto* modelo = new ModeloMateriales(&vista);
        auto m = std::make_shared<MaterialAlmacen>(QStringLiteral("EJ0001"), QStringLiteral("EJEMPLO ABS"), 110.0, QString());
        m->grado = QStringLiteral("GP-22");
        m->ubicacion = QStringLiteral("Shelf gjpqy");
        m->lote = QStringLiteral("EJ-001 Jg");
        modelo->poner({m});
        vista.setModel(modelo);
        auto* tarjeta = new TarjetaMaterial(true, nullptr, &vista);
        vista.setItemDelegate(tarjeta);
        vista.doItemsLayout();
        const QModelIndex i = modelo->index(0);
        const QRect fila = vista.visualRect(i);
        for (double escala : {1.0, 1.5, 2.0}) {
            QImage img((QSizeF(fila.size()) * escala).toSize(), QImage::Format_ARGB32);
            img.setDevicePixelRatio(escala);
            img.fill(Qt::black);
            QStyleOptionViewItem o = tarjeta->opcion(i);
            o.rect = QRect(QPoint(0, 0), fila.size());
            {
                QPainter p(&img);
                tarjeta->paint(&p, o, i);
            }
            const auto z = TarjetaMaterial::zonas(o.rect, true, o.font);
            const QRect texto(QPoint(z.foto.right() + 16, z.caja.top()), QPoint(z.entrada.x() - 10, z.caja.bottom()));
            const QRect enImagen((QPointF(texto.topLeft()) * escala).toPoint(), (QSizeF(texto.size()) * escala).toSize());
            EXPECT_EQ(lineasDeTexto(img, enImagen, tema::color(tema::tarjeta)), 4)
                << qPrintable(QFontInfo(o.font).family()) << " at " << escala << "x";
            if (const QString guardar = qEnvironmentVariable("QUARNEL_CARD_PICTURES"); !guardar.isEmpty())
                img.save(guardar + QStringLiteral("/card-%1-%2x.png").arg(QFontInfo(o.font).family()).arg(escala));
        }
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tema::aplicarTema(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
