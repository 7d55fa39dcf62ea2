/*
 * Drives the widget kit through live Qt widgets and checks what a user would see: dialogs, label
 * and value rows, the user chip, text cut to a bound, the flow layout, built-in images and the
 * theme. The waiting tests start a coroutine, spin the event loop with girar(), act as the user,
 * then spin again before they look at the result. The dialog tests share the static list
 * DialogoBase::abiertos(), so a dialog left open by one would upset the counts of the next.
 */
#include "ui/imagenes.h"
#include "ui/chip_usuario.h"
#include "ui/dialogo.h"
#include "ui/fila.h"
#include "ui/flujo.h"
#include "ui/tema.h"
#include "ui/avisos.h"
#include "ui/barra_app.h"
#include "ui/tarjeta.h"
#include "ui/lista.h"
#include "ui/texto_acotado.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabBar>
#include "util.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The caller drops the returned task; the coroutine runs up to its co_await and is resumed later
// from the event loop. Both pointers must stay valid until then, so a test has to get the question
// answered before its locals go. The answer is written before llego, so once llego is true the
// answer can be read.
QCoro::Task<> preguntarEn(bool* respuesta, bool* llego, bool destruye = false) {
    *respuesta = co_await preguntar(nullptr, "Delete?", "Really?", {}, {}, destruye);
    *llego = true;
}
}  // namespace

TEST(Dialogo, AnAwaitingFlowGetsTheAnswerOnceAndTheDialogGoes) {
    // Nothing here deletes the dialog: it goes by itself once it has been answered, which the
    // QPointer shows by turning null.
    auto* d = new ui::Dialogo<int>;
    QPointer<DialogoBase> p(d);
    d->agregarBoton("Save", "botonGuardar", {}, [d] { d->responder(42); });
    Resultado<int> r;
    esperarEn(d->respuesta(), &r);
    girar();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    d->mostrarError("Quantity must be greater than 0");
    EXPECT_EQ(d->findChild<QLabel*>("errorDialogo")->text(), "Quantity must be greater than 0");
    QTest::mouseClick(d->findChild<QPushButton*>("botonGuardar"), Qt::LeftButton);
    EXPECT_FALSE(r.llego) << "the waiter resumes from the event loop, not inside the click";
    girar();
    ASSERT_TRUE(r.llego);
    EXPECT_EQ(*r.valor, 42);
    EXPECT_TRUE(p.isNull());
}

// Two dialogs wait at the same time, so the test can tell closing one from closing all: Escape
// ends a and leaves b open, then cerrarTodos() ends b.
TEST(Dialogo, EscapeAndCloseAllAreDismissals) {
    auto* a = new ui::Dialogo<bool>;
    auto* b = new ui::Dialogo<bool>;
    Resultado<bool> ra, rb;
    esperarEn(a->respuesta(), &ra);
    esperarEn(b->respuesta(), &rb);
    girar();
    QTest::keyClick(a, Qt::Key_Escape);
    girar();
    EXPECT_TRUE(ra.llego);
    // A dismissal arrives as an empty optional. It has to be told from an answer of false, which a
    // Dialogo<bool> can also give.
    EXPECT_FALSE(ra.valor.has_value());
    EXPECT_EQ(DialogoBase::abiertos(), (QList<DialogoBase*>{static_cast<DialogoBase*>(b)}));
    DialogoBase::cerrarTodos();
    girar();
    EXPECT_TRUE(rb.llego);
    EXPECT_FALSE(rb.valor.has_value());
    EXPECT_TRUE(DialogoBase::abiertos().isEmpty());
}

// preguntar() turns the dialog's outcome into a plain bool, so yes gives true, while both no and a
// dismissal end as false.
TEST(Dialogo, YesNoQuestion) {
    bool si = false, llego = false;
    preguntarEn(&si, &llego);
    girar();
    ASSERT_EQ(DialogoBase::abiertos().size(), 1);
    QTest::mouseClick(DialogoBase::abiertos()[0]->findChild<QPushButton*>("botonSi"), Qt::LeftButton);
    girar();
    EXPECT_TRUE(llego);
    EXPECT_TRUE(si);

    llego = false;
    // Starts from true so that the false checked below can only have been written by the dismissed
    // question.
    si = true;
    preguntarEn(&si, &llego);
    girar();
    DialogoBase::cerrarTodos();
    girar();
    EXPECT_TRUE(llego);
    EXPECT_FALSE(si) << "a dismissed question is a no";
}

// Enter on an ordinary question answers yes. With destruye set, the yes button is not the default
// one, and the same key ends the question with a no.
TEST(Dialogo, EnterTakesTheMainActionButNeverADestructiveOne) {
    for (bool destruye : {false, true}) {
        // si starts with the value expected at the end, so the check on llego, which is set after
        // the answer is stored, is what shows that an answer came.
        bool si = !destruye, llego = false;
        preguntarEn(&si, &llego, destruye);
        girar();
        ASSERT_EQ(DialogoBase::abiertos().size(), 1);
        DialogoBase* d = DialogoBase::abiertos()[0];
        auto* botonSi = d->findChild<QPushButton*>("botonSi");
        EXPECT_EQ(botonSi->isDefault(), !destruye);
        // Destructive: coral, not the main button's look.
        EXPECT_EQ(botonSi->property("variante").toString(), destruye ? "coral" : "");
        // The key goes to the dialog and not to a button, so the choice of default button decides
        // the outcome.
        QTest::keyClick(d, Qt::Key_Return);
        girar();
        EXPECT_TRUE(llego);
        EXPECT_EQ(si, !destruye);
    }
}

// A machine or mould named like markup is shown as it is written: the title, the question, the
// error line, a message and a notice draw "<b>M-1</b>", not a bold "M-1".
TEST(Dialogo, RecordTextsAreShownAsPlainText) {
    const QString marcado = QStringLiteral("<b>M-1</b>");
    auto ancho = [](const QLabel* l) { return l->sizeHint().width(); };
    // The width that the text would have if its tags were taken as markup; it gets the font of
    // each label in turn before it is measured.
    QLabel referencia(QStringLiteral("M-1"));
    referencia.setTextFormat(Qt::PlainText);
    bool si = false, llego = false;
    // The lambda captures nothing and takes what it needs as arguments. Captures live in the
    // lambda object, which is destroyed at the end of this statement while the coroutine is still
    // suspended; the arguments refer to locals of the test, which last until the question is
    // closed at the end.
    [](const QString& t, bool* si, bool* llego) -> QCoro::Task<> {
        *si = co_await preguntar(nullptr, t, t);
        *llego = true;
    }(marcado, &si, &llego);
    girar();
    ASSERT_EQ(DialogoBase::abiertos().size(), 1);
    // Taken before informar() opens a second dialog, while the question is still the only one in
    // the list.
    DialogoBase* d = DialogoBase::abiertos()[0];
    d->mostrarError(marcado);
    informar(nullptr, marcado, marcado);
    QWidget raiz;
    // Avisos::mostrar() is static and names no target, so the object that shows the notice has to
    // exist before the call.
    auto* avisos = new Avisos(&raiz);
    Avisos::mostrar(marcado);
    girar();
    QList<QLabel*> etiquetas{d->findChild<QLabel*>("tituloDialogo"), d->findChild<QLabel*>("textoPregunta"),
                             d->findChild<QLabel*>("errorDialogo"), avisos->findChild<QLabel*>("textoAviso")};
    for (auto* a : DialogoBase::abiertos())
        if (a->objectName() == "dialogoAviso") etiquetas << a->findChild<QLabel*>("textoAviso");
    // Four labels come from the list above and one from the message dialog. A label that was not
    // found still counts as a null entry, hence the check on each pointer in the loop.
    ASSERT_EQ(etiquetas.size(), 5);
    for (QLabel* l : etiquetas) {
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text(), marcado) << qPrintable(l->objectName());
        // Drawn as markup it would be about as wide as "M-1"; drawn as text, over twice as wide.
        QLabel mismo(marcado);
        // Widths can be compared only in the same font, and the dialog's title need not share its
        // font with the other labels.
        mismo.setFont(l->font());
        mismo.setTextFormat(Qt::PlainText);
        referencia.setFont(l->font());
        EXPECT_EQ(ancho(l) - l->contentsMargins().left() - l->contentsMargins().right(), ancho(&mismo))
            << qPrintable(l->objectName());
        // Proves that the width tells the two cases apart: if both drawings were about equally
        // wide, the match above would say nothing.
        EXPECT_GT(ancho(&mismo), 2 * ancho(&referencia));
    }
    DialogoBase::cerrarTodos();
    girar();
    EXPECT_TRUE(llego);
}

// The dialog needs the same height before, during and after an error, so its buttons don't jump
// under the pointer when the message comes or goes.
TEST(Dialogo, TheErrorLineKeepsItsRoom) {
    auto* d = new ui::Dialogo<bool>;
    d->cuerpo()->addWidget(new QLineEdit(d));
    // Called for its effect of opening the dialog; nobody waits for the answer.
    d->respuesta();
    d->resize(400, 200);
    girar();
    // The height the dialog needs at its width, with and without an error.
    auto alto = [&] {
        const int h = d->layout()->totalHeightForWidth(d->width());
        // Qt gives -1 when no item of the layout has a height that depends on its width; the plain
        // size hint is then the height to compare.
        return h >= 0 ? h : d->layout()->totalSizeHint().height();
    };
    const int antes = alto();
    d->mostrarError("Quantity must be greater than 0");
    girar();
    EXPECT_EQ(alto(), antes);
    d->limpiarError();
    girar();
    EXPECT_EQ(alto(), antes);
    d->descartar();
    girar();
}

TEST(Fila, EmptyValueGivesNothingAndAValueGivesLabelAndValue) {
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    l->setSpacing(10);
    l->setContentsMargins(0, 0, 0, 0);
    // An empty value still returns a widget, so callers can add it without a check. The unique_ptr
    // owns it until release() below hands it to the layout, whose parent widget then deletes it.
    std::unique_ptr<QWidget> vacia(_fila("Lot", ""));
    EXPECT_TRUE(vacia->isHidden());
    EXPECT_EQ(vacia->size(), QSize(0, 0));
    EXPECT_TRUE(vacia->findChildren<QLabel*>().isEmpty()) << "not even the label";

    QWidget* fila = _fila("Supplier", "A supplier with a rather long name that wraps onto more lines");
    l->addWidget(fila);
    // Qt layouts pass over hidden widgets, so the empty row takes neither height nor the spacing
    // of 10.
    l->addWidget(vacia.release());
    w.resize(400, 300);
    w.show();
    girar();
    auto* etiqueta = fila->findChild<QLabel*>("etiquetaFila");
    auto* valor = fila->findChild<QLabel*>("valorFila");
    ASSERT_TRUE(etiqueta && valor);
    EXPECT_EQ(etiqueta->text(), "Supplier");
    EXPECT_EQ(etiqueta->width(), 130);
    EXPECT_TRUE(valor->wordWrap());
    // The label column is 130 wide and the row has no left margin, so the value starts at exactly
    // 130.
    EXPECT_EQ(valor->x(), 130);
    EXPECT_EQ(fila->layout()->contentsMargins(), QMargins(0, 5, 0, 5));

    // One word wider than the row wraps at the edge instead of widening what holds the row.
    QWidget* palabra = _fila("Note", QString(3000, QLatin1Char('n')));
    // 3000 letters without a space give word wrapping no place to break. Were the word kept whole,
    // the window's minimum width would grow far past 400.
    l->addWidget(palabra);
    girar();
    EXPECT_LE(w.minimumSizeHint().width(), 400);
    // The value gets at most what the label column leaves: 400 - 130 = 270.
    EXPECT_LE(palabra->findChild<QLabel*>("valorFila")->width(), 400 - 130);
}

TEST(Chip, SizedToItsContentAndCutWithAnEllipsis) {
    ChipUsuario chip("Maria Fernanda");
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.textoVisible(), "Maria Fernanda");
    // The height follows the font: the line height of the chip's bold 14 pixel font plus 6 pixels
    // in all.
    EXPECT_EQ(chip.sizeHint().height(), QFontMetrics([&] {
                  QFont f = chip.font();
                  f.setBold(true);
                  f.setPixelSize(14);
                  return f;
              }()).height() + 6);
    // Too narrow for the name, so the painted text has to end with the ellipsis (U+2026).
    chip.resize(70, chip.height());
    EXPECT_TRUE(chip.textoVisible().endsWith(QChar(0x2026))) << chip.textoVisible().toStdString();
    std::unique_ptr<QWidget> w(chipUsuarioActual("ana"));
    EXPECT_EQ(w->objectName(), "chipUsuarioActual");
    const QImage img = [&] { w->resize(w->sizeHint()); return w->grab().toImage(); }();
    EXPECT_EQ(img.pixelColor(img.width() / 2, 1).rgb(), QColor::fromRgba(tema::ambar).rgb());
}

// Ten megabytes of a name from another computer: laid out whole it took seconds.
const QString& textoEnorme() {
    // Built once and shared by the tests. The wide letters come first and the narrow ones last, so
    // a prefix of it holds only wide ones.
    static const QString t = QString(5'000'000, QChar('W')) + QString(5'000'000, QChar('i'));
    return t;
}

TEST(TextoAcotado, ShowsWhatFitsFromABoundedPrefix) {
    const QFontMetrics fm(QApplication::font());
    EXPECT_EQ(ui::elidir("Maria", fm, 400), "Maria");
    // A line break becomes a space, which keeps the text on one line.
    EXPECT_EQ(ui::elidir("two\nlines", fm, 400), "two lines");
    const QString corto = ui::elidir(textoEnorme(), fm, 300);
    EXPECT_TRUE(corto.endsWith(QChar(0x2026)));
    EXPECT_LE(fm.horizontalAdvance(corto), 300);
    // An ellipsis alone would also fit in 300, so this asks for a useful part of the name as well.
    EXPECT_GT(corto.size(), 10);
    // Narrow letters past the prefix still end with the mark, even though the prefix would fit.
    const QString estrecho = ui::elidir(QString(100'000, QChar('i')), fm, 2000);
    EXPECT_TRUE(estrecho.endsWith(QChar(0x2026)));
    EXPECT_LE(ui::anchoAcotado(textoEnorme(), fm), 4096);
    // A pair of surrogates is never split at the cut.
    const QString emoji = QString(QStringLiteral("\U0001F600")).repeated(300);
    // Each emoji takes two UTF-16 units, so the odd limit of 101 falls inside the 51st pair. The
    // result has 101 units, and the one at index 99, just before the last, must not be the first
    // half of a pair.
    const QString acotado = ui::acotar(emoji, 101);
    EXPECT_EQ(acotado.size(), 101);
    EXPECT_FALSE(acotado.at(acotado.size() - 2).isHighSurrogate());
    // A text exactly as long as the limit comes back whole, without the mark.
    EXPECT_EQ(ui::acotar("abc", 3), "abc");
}

// Each widget keeps its painted text, size hint and tooltip bounded however long the name is.
TEST(TextoAcotado, LabelsChipAndCardsOfATenMegabyteName) {
    ui::EtiquetaLinea l(textoEnorme());
    l.resize(240, l.sizeHint().height());
    l.show();
    girar();
    EXPECT_TRUE(l.text().endsWith(QChar(0x2026)));
    EXPECT_LT(l.text().size(), 300);
    EXPECT_LE(l.sizeHint().width(), 4096 + 2);
    EXPECT_LE(l.toolTip().size(), 501);
    EXPECT_LE(l.accessibleName().size(), 501);
    // Only what is shown is cut: texto() still returns the full string, while text() returns the
    // shortened one.
    EXPECT_EQ(l.texto().size(), textoEnorme().size());
    l.setTexto("ana");
    EXPECT_EQ(l.text(), "ana");

    ChipUsuario chip(textoEnorme());
    chip.resize(200, chip.sizeHint().height());
    EXPECT_TRUE(chip.textoVisible().endsWith(QChar(0x2026)));
    EXPECT_LE(chip.sizeHint().width(), 4096 + 100);
    EXPECT_LE(chip.toolTip().size(), 501);

    // A list card paints a title, a subtitle and a right-hand text of that size.
    ui::FilaTarjeta f{{}, textoEnorme(), textoEnorme(), textoEnorme()};
    ui::ModeloLista<ui::FilaTarjeta> modelo([](const ui::FilaTarjeta& x) { return x; });
    modelo.poner({std::make_shared<ui::FilaTarjeta>(f)});
    // Three texts of at most 501 characters each, with 4 left for what joins them: 1507 in all.
    EXPECT_LE(modelo.data(modelo.index(0), Qt::AccessibleTextRole).toString().size(), 3 * 501 + 4);
    ui::VistaTarjetas vista(true);
    vista.setModel(&modelo);
    vista.resize(500, 200);
    vista.show();
    girar();
    // grab() makes the view paint, so the card's drawing code runs with the huge texts too.
    EXPECT_FALSE(vista.grab().isNull());

    BarraApp barra(textoEnorme());
    barra.resize(600, 56);
    barra.show();
    girar();
    EXPECT_TRUE(barra.titulo()->text().endsWith(QChar(0x2026)));
}

TEST(Flujo, WrapsOntoTheNextRowWhenTheWidthRunsOut) {
    QWidget w;
    // 10 is the gap between neighbours in a row and 6 the gap between rows.
    auto* f = new DisposicionFlujo(&w, 10, 6);
    QList<QWidget*> cajas;
    for (int i = 0; i < 5; ++i) {
        auto* c = new QWidget;
        c->setFixedSize(100, 30);
        f->addWidget(c);
        cajas << c;
    }
    w.resize(330, 200);
    w.show();
    girar();
    // 100 + 10 + 100 + 10 + 100 = 320 fits in 330; the fourth wraps.
    EXPECT_EQ(cajas[2]->pos(), QPoint(220, 0));
    // The second row starts below the first row's height and the gap: 30 + 6 = 36.
    EXPECT_EQ(cajas[3]->pos(), QPoint(0, 36));
    EXPECT_EQ(f->heightForWidth(330), 66);
    // At 1000 all five fit in one row, as 5 * 100 + 4 * 10 = 540. At 100 each box gets a row of
    // its own, which gives 174.
    EXPECT_EQ(f->heightForWidth(1000), 30);
    EXPECT_EQ(f->heightForWidth(100), 5 * 30 + 4 * 6);
}

TEST(Imagenes, BuiltInImagesHaveTheirFormatsAndSizes) {
    struct I {
        const QByteArray& bytes;
        const char* formato;
        QSize tam;
    };
    const I imgs[] = {{logoBytes(), "png", {867, 169}},
                      {logoLoginBytes(), "jpeg", {867, 169}},
                      {plantaBytes(), "jpeg", {1200, 1217}}};
    for (const auto& i : imgs) {
        ASSERT_FALSE(i.bytes.isEmpty());
        QBuffer b;
        b.setData(i.bytes);
        // The reader gets a buffer and no file name, so the format is found from the bytes
        // themselves.
        QImageReader r(&b);
        EXPECT_EQ(r.format(), i.formato);
        const QImage img = r.read();
        EXPECT_EQ(img.size(), i.tam);
    }
    EXPECT_TRUE(QImage::fromData(logoBytes()).hasAlphaChannel());
    EXPECT_EQ(QImage::fromData(logoBytes()).pixelColor(0, 0).alpha(), 0) << "transparent corners";
}

TEST(Tema, StyleSheetHasEveryColourFilledIn) {
    const QString s = tema::hojaDeEstilo();
    // An @ left in the text would be a placeholder that no colour replaced.
    EXPECT_FALSE(s.contains('@'));
    EXPECT_TRUE(s.contains("#16283d"));
    EXPECT_TRUE(s.contains("#f0564c"));
}

// A detail-like screen built from the kit, rendered for a look (path in QUARNEL_CAPTURA_KIT).
TEST(Kit, ADetailScreenRendersInTheTheme) {
    // Applied to the application before any widget is built, so that fonts and paddings count from
    // the first layout.
    tema::aplicarTema(*qApp);
    QWidget raiz;
    raiz.setObjectName("raiz");
    raiz.setAutoFillBackground(true);
    raiz.resize(900, 560);
    auto* l = new QVBoxLayout(&raiz);
    l->setContentsMargins(0, 0, 0, 0);
    auto* barra = new BarraApp("PP Homopolymer H110", true);
    barra->agregarChip("Maria Fernanda");
    l->addWidget(barra);
    auto* cuerpo = new QWidget;
    auto* lc = new QVBoxLayout(cuerpo);
    lc->setContentsMargins(16, 16, 16, 16);
    auto* t = new Tarjeta;
    auto* lt = new QVBoxLayout(t);
    lt->setContentsMargins(16, 12, 16, 12);
    lt->setSpacing(0);
    lt->addWidget(_fila("Code", "MP-0042"));
    lt->addWidget(_fila("Lot", ""));
    lt->addWidget(_fila("Supplier", "Resinas del Norte, a supplier with a long name that wraps onto a second line"));
    lt->addWidget(_fila("Stock", "1250.5 lb"));
    lc->addWidget(t);
    auto* chips = new QWidget;
    auto* f = new DisposicionFlujo(chips);
    for (const char* n : {"Save", "Stock in", "Stock out", "Transfer", "Label", "Delete"}) {
        auto* b = new QPushButton(n);
        b->setObjectName(QString("boton") + n);
        if (QString(n) == "Delete") b->setProperty("variante", "coral");
        if (QString(n) == "Label") b->setProperty("variante", "tonal");
        f->addWidget(b);
    }
    lc->addWidget(chips);
    auto* controles = new QHBoxLayout;
    auto* combo = new QComboBox;
    combo->setObjectName("comboPrueba");
    combo->addItems({"Bags", "Boxes", "Gaylord"});
    auto* marca = new QCheckBox("Low stock only");
    marca->setObjectName("marcaPrueba");
    marca->setChecked(true);
    auto* texto = new QLineEdit;
    texto->setObjectName("textoPrueba");
    texto->setPlaceholderText("Search");
    auto* pestanas = new QTabBar;
    pestanas->setObjectName("pestanasPrueba");
    pestanas->addTab("Materials");
    pestanas->addTab("Summary");
    pestanas->addTab("By machine");
    controles->addWidget(combo);
    controles->addWidget(marca);
    controles->addWidget(texto, 1);
    lc->addLayout(controles);
    lc->addWidget(pestanas);
    lc->addStretch(1);
    l->addWidget(cuerpo, 1);
    // Lives on the stack with raiz as its parent, so it must be declared after raiz. Locals are
    // destroyed in reverse order: it leaves its parent first, and raiz does not try to delete it.
    Avisos avisos(&raiz);
    raiz.show();
    Avisos::mostrar("Material saved");
    girar();
    const QImage img = raiz.grab().toImage();
    EXPECT_EQ(img.pixelColor(450, 2).rgb(), QColor::fromRgba(tema::barra).rgb());
    // The card starts at x 16 and its content at 16 + 16 = 32, so x 30 hits the card's own colour,
    // left of any text.
    EXPECT_EQ(img.pixelColor(30, 80).rgb(), QColor::fromRgba(tema::tarjeta).rgb());
    // Without the variable the test ends with the pixel checks. With it, the screen is saved to
    // that path and a sample dialog next to it, so /tmp/kit.png also gives /tmp/dialogo.png.
    const QString ruta = qEnvironmentVariable("QUARNEL_CAPTURA_KIT");
    if (!ruta.isEmpty()) {
        img.save(ruta);
        auto* d = new ui::Dialogo<bool>(&raiz);
        d->setTitulo("Below the minimum stock");
        auto* t = new QLabel("The stock of MP-0042 will go below its minimum. Continue?");
        t->setWordWrap(true);
        d->cuerpo()->addWidget(t);
        auto* campo = new QLineEdit;
        campo->setObjectName("campoDialogo");
        d->cuerpo()->addWidget(campo);
        d->mostrarError("Quantity must be greater than 0");
        // The handlers are empty because nobody clicks here; descartar() closes the dialog after
        // the picture is taken.
        d->agregarBoton("Cancel", "botonCancelar", "texto", [] {});
        d->agregarBoton("Continue", "botonContinuar", {}, [] {});
        d->respuesta();
        girar();
        d->grab().save(QFileInfo(ruta).path() + "/dialogo.png");
        d->descartar();
        girar();
    }
}
