/*
 * Turns the colour constants into what Qt takes: QColor values for painting, text for style
 * sheets, and the style, palette, sheet and font of the whole application. Sheets are written with
 * names such as @coral, and hoja swaps each for its value from one table, which fichas builds on
 * first use and then keeps. The global sheet takes the same path as any template given to hoja.
 * aplicarTema puts everything on the application, and the order of its steps matters.
 */
#include "ui/tema.h"

#include "ui/imagenes.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace tema {

namespace {
// Gives #rrggbb, so any transparency in the constant is dropped.
QString hex(QRgb c) { return QColor::fromRgba(c).name(QColor::HexRgb); }
// Takes alfa from 0 to 1 and writes it on the 0 to 255 scale, cut and not rounded: 0.12 gives 30
// and 0.38 gives 96.
QString rgba(QRgb c, double alfa) {
    const QColor k = QColor::fromRgba(c);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(k.red()).arg(k.green()).arg(k.blue()).arg(int(alfa * 255));
}

// The tokens of the style sheets.
const QHash<QString, QString>& fichas() {
    // Built once, on the first call. The keys are the names a sheet may use after the @: they are
    // case-sensitive and must be letters only, because the pattern in hoja stops at anything else.
    static const QHash<QString, QString> f = [] {
        const std::pair<const char*, QRgb> colores[] = {
            {"onSurfaceVariant", onSurfaceVariant}, {"onSurface", onSurface}, {"inverseOnSurface", inverseOnSurface},
            {"inverseSurface", inverseSurface}, {"primaryContainer", primaryContainer},
            {"onPrimaryContainer", onPrimaryContainer}, {"onPrimary", onPrimary}, {"primary", primary},
            {"onSecondaryContainer", onSecondaryContainer}, {"secondaryContainer", secondaryContainer},
            {"surfaceContainerHighest", surfaceContainerHighest}, {"surfaceContainerHigh", surfaceContainerHigh},
            {"surfaceContainerLow", surfaceContainerLow}, {"surfaceContainer", surfaceContainer},
            {"outlineVariant", outlineVariant}, {"outline", outline},
            {"fondo", fondo}, {"tarjeta", tarjeta}, {"tarjetaHover", tarjetaHover}, {"barra", barra},
            {"coral", coral}, {"coralHover", coralHover}, {"coralPulsado", coralPulsado}, {"ambar", ambar},
            {"casiNegro", casiNegro}, {"blanco", blanco}, {"botonHover", botonHover},
            {"botonApagado", botonApagado}, {"verde", verde}, {"rojo", rojo}, {"naranja", naranja},
            {"verdeClaro", verdeClaro}, {"negro", negro}, {"fotoVaciaDesde", fotoVaciaDesde},
            {"fotoVaciaHasta", fotoVaciaHasta},
            {"claroArriba", claroArriba}, {"claroAbajo", claroAbajo}, {"claroBorde", claroBorde},
            {"claroCampo", claroCampo}, {"claroBordeCampo", claroBordeCampo}, {"claroEtiqueta", claroEtiqueta},
            {"claroSeparador", claroSeparador}, {"claroPista", claroPista}, {"claroDetalle", claroDetalle},
            {"grisNombre", grisNombre}, {"grisClaro", grisClaro},
        };
        QHash<QString, QString> h;
        for (const auto& [nombre, valor] : colores) h.insert(QLatin1String(nombre), hex(valor));
        // Derived shades of the global sheet.
        h.insert(QStringLiteral("coralClaro"), QColor::fromRgba(coral).lighter(112).name());
        // lighter takes a percentage, so 108 is 8 % brighter and the 112 above is 12 % brighter.
        h.insert(QStringLiteral("primaryHover"), QColor::fromRgba(primary).lighter(108).name());
        // This and the next two hold rgba() text, which QColor does not read as a colour name.
        // They already carry their opacity and are used without a slash; the slash form is for the
        // tokens held as #rrggbb.
        h.insert(QStringLiteral("primaryVeil"), rgba(primary, 0.12));
        h.insert(QStringLiteral("disabledBg"), rgba(onSurface, 0.12));
        h.insert(QStringLiteral("disabledFg"), rgba(onSurface, 0.38));
        return h;
    }();
    return f;
}
}  // namespace

// With alfa at 1 or more the constant's own alpha byte stands, so an opaque colour needs 0xff in
// its top byte. Below 1, alfa replaces that byte.
QColor color(QRgb c, double alfa) {
    QColor k = QColor::fromRgba(c);
    if (alfa < 1.0) k.setAlphaF(float(alfa));
    return k;
}

// Opaque colours take the short #rrggbb form; others are written with the alpha as a whole number
// from 0 to 255.
QString css(QRgb c, double alfa) {
    if (alfa >= 1.0) return hex(c);
    const QColor k = color(c, alfa);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(k.red()).arg(k.green()).arg(k.blue()).arg(k.alpha());
}

// For a colour already made: its own alpha is written out, even when it is fully opaque.
QString css(const QColor& k) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(k.red()).arg(k.green()).arg(k.blue()).arg(k.alpha());
}

// Replaces @name by the token's value, and @name/0.5 by the same colour at that opacity. It goes
// through the template once, so a value put in is not searched for tokens again. With "color:
// @coral;" the loop copies "color: ", adds the value and moves desde past the name; the ";" comes
// from the copy after the loop.
QString hoja(const QString& plantilla) {
    // The name takes as many letters as it can, so @onSurfaceVariant is never read as @onSurface
    // followed by "Variant". Table order therefore does not matter. The opacity may be written
    // 0.12, .5 or 1; a slash with no number after it stays in the text.
    static const QRegularExpression ficha(QStringLiteral("@([A-Za-z]+)(/([0-9]*\\.?[0-9]+))?"));
    QString out;
    out.reserve(plantilla.size());
    qsizetype desde = 0;
    for (auto it = ficha.globalMatch(plantilla); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(plantilla).mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const auto valor = fichas().constFind(m.captured(1));
        if (valor == fichas().cend()) {
            // An unknown name stays as written, @ included, so a misspelt token can be seen in the
            // result instead of leaving a gap.
            out += m.captured(0);
            continue;
        }
        // Group 3 is the number alone; group 2 has the slash as well.
        if (m.captured(3).isEmpty()) {
            out += *valor;
        } else {
            // The stored text is read back as a colour to get its three parts. The opacity is
            // passed on as the template wrote it, so @coral/0.12 ends in ", 0.12)".
            const QColor k(*valor);
            out += QStringLiteral("rgba(%1, %2, %3, %4)").arg(k.red()).arg(k.green()).arg(k.blue()).arg(m.captured(3));
        }
    }
    // What follows the last token, or the whole template when it has none.
    out += QStringView(plantilla).mid(desde);
    return out;
}

// Each system's own faces first: looking past a family that is not there costs a search of
// every font (on Linux, fontconfig's), on each font made.
QStringList familias() {
#ifdef Q_OS_WIN
    return {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Arial"), QStringLiteral("Tahoma")};
#else
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Segoe UI"),
            QStringLiteral("Arial"), QStringLiteral("Tahoma")};
#endif
}

// For text whose columns must line up. Qt tries the families in the order given, so each system's
// usual ones come first.
QFont fuenteFija(int px) {
    QFont f;
#ifdef Q_OS_WIN
    f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Cascadia Mono"), QStringLiteral("Courier New"),
                   QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
#else
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"), QStringLiteral("Consolas"),
                   QStringLiteral("Courier New")});
#endif
    // When none of the families is installed, the hint steers Qt to another fixed-width face.
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // px must be above 0; Qt refuses other sizes.
    f.setPixelSize(px);
    return f;
}

// Variants are chosen by dynamic properties (variante, rol, chip, tarjeta, claro). Qt matches
// these when it polishes a widget, so a property changed on a widget already shown takes effect
// only after the style is unpolished and polished again. Between rules of equal weight the later
// one wins: the error border comes after the focus border, so a field in error stays coral while
// it has the keyboard.
QString hojaDeEstilo() {
    // Thicker borders take their extra pixel from the padding, so text does not move on focus: a
    // field has 1 + 8 = 9 above its text at rest and 2 + 7 = 9 in focus, and a chip has 1 + 6 and
    // 2 + 5. Change border and padding together. The plain button is 20 + 2 * 10 = 40 high at its
    // least, and its radius of 20 is half of that, which makes the ends round; the scroll bar's 10
    // and 5 follow the same rule.
    QString s = QStringLiteral(R"(
QWidget { color: @onSurface; }
QToolTip { color: @inverseOnSurface; background: @inverseSurface; border: none; padding: 4px 8px; }

/* Screens, cards and app bars */
QWidget[pantalla="true"] { background: @fondo; }
QFrame[tarjeta="true"] { background: @tarjeta; border: none; border-radius: 12px; }
QFrame#barraApp { background: @barra; border: none; }
QFrame#barraApp QLabel { color: @blanco; background: transparent; }
QFrame#barraApp QLabel#tituloBarra { font-size: 14pt; font-weight: 600; }
QFrame#barraApp QToolButton { background: transparent; border: none; border-radius: 18px; padding: 6px; }
QFrame#barraApp QToolButton:hover { background: @blanco/0.10; }
QLabel { background: transparent; }
QLabel[rol="titulo"] { font-size: 22px; font-weight: 600; }
QLabel[rol="secundario"] { color: @onSurfaceVariant; }
QLabel[rol="error"] { color: @coral; font-weight: 600; }

/* Buttons: filled by default, variants by property */
QPushButton { background: @primary; color: @onPrimary; border: none; border-radius: 20px;
              padding: 10px 24px; font-weight: 600; min-height: 20px; }
QPushButton:hover { background: @primaryHover; }
QPushButton:pressed { background: @primaryContainer; color: @onPrimaryContainer; }
QPushButton:disabled { background: @disabledBg; color: @disabledFg; }
QPushButton:focus { outline: none; }
QPushButton[variante="coral"] { background: @coral; color: white; }
QPushButton[variante="coral"]:hover { background: @coralClaro; }
QPushButton[variante="tonal"] { background: @secondaryContainer; color: @onSecondaryContainer; }
QPushButton[variante="texto"] { background: transparent; color: @primary; padding: 10px 12px; }
QPushButton[variante="texto"]:hover { background: @primaryVeil; }
QPushButton[variante="peligro"] { background: transparent; color: @coral; padding: 10px 12px; }
QPushButton[variante="peligro"]:hover { background: @coral/0.12; }
QPushButton[variante="contorno"] { background: transparent; color: @primary; border: 1px solid @outline; }
QPushButton[variante="fab"] { background: @coral; color: white; border-radius: 16px; padding: 16px; font-size: 20px; }
QPushButton[flotante="etiqueta"] { background: @coral; color: @blanco; border: none; border-radius: 16px;
    padding: 12px 18px; font-weight: bold; font-size: 11pt; }
QPushButton[flotante="redondo"] { background: @coral; border: none; border-radius: 28px; }
QPushButton[flotante]:hover { background: @coralHover; }
QPushButton[chip="true"] { background: transparent; color: @onSurfaceVariant; border: 1px solid @outline;
    border-radius: 8px; padding: 6px 12px; font-weight: 600; min-height: 18px; }
QPushButton[chip="true"]:hover { background: @blanco/0.06; }
QPushButton[chip="true"]:checked { background: @secondaryContainer; color: @onSecondaryContainer; border-color: @secondaryContainer; }
QPushButton[chip="true"]:focus { border: 2px solid @primary; padding: 5px 11px; }

/* Text fields */
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit {
    background: @surfaceContainerHighest; color: @onSurface; border: 1px solid @outline;
    border-radius: 4px; padding: 8px 10px; selection-background-color: @primaryContainer;
    selection-color: @onPrimaryContainer; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus, QDateEdit:focus { border: 2px solid @primary; padding: 7px 9px; }
QLineEdit[error="true"] { border: 2px solid @coral; padding: 7px 9px; }
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled { color: @disabledFg; border-color: @outlineVariant; }
QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/imagenes/flecha_abajo.png); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @surfaceContainerHigh; color: @onSurface;
    selection-background-color: @secondaryContainer; border: none; outline: none; }

QCheckBox, QRadioButton { background: transparent; spacing: 8px; }
QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid @onSurfaceVariant; border-radius: 3px; background: transparent; }
QCheckBox::indicator:checked { background: @primary; border-color: @primary; image: url(:/imagenes/tick.png); }
QCheckBox::indicator:disabled { border-color: @disabledFg; }

/* Lists, tabs, menus, scroll bars */
QAbstractItemView { background: @surfaceContainerLow; color: @onSurface; border: none;
    selection-background-color: @secondaryContainer; selection-color: @onSecondaryContainer; }
QHeaderView::section { background: @surfaceContainer; color: @onSurfaceVariant; border: none; padding: 6px; }
QTabWidget::pane { border: none; }
QTabBar::tab { background: transparent; color: @onSurfaceVariant; padding: 12px 18px; border: none;
    border-bottom: 3px solid transparent; }
QTabBar::tab:selected { color: @primary; border-bottom: 3px solid @primary; }
QMenu { background: @surfaceContainer; color: @onSurface; border: none; padding: 6px 0; }
QMenu::item { padding: 8px 20px; }
QMenu::item:selected { background: @surfaceContainerHighest; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: @outlineVariant; border-radius: 5px; min-height: 24px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

/* Light areas (the sign-in card): dark text and white fields */
QFrame[claro="true"] { background: white; border: none; border-radius: 16px; }
*[claro="true"] QLabel, *[claro="true"] QCheckBox, *[claro="true"] QRadioButton { color: @casiNegro; }
*[claro="true"] QLineEdit { background: white; color: @casiNegro; border: 1px solid @grisClaro; }
*[claro="true"] QLineEdit:focus { border: 2px solid @barra; }

/* Dialogs and notices */
QDialog { background: @surfaceContainerHigh; }
QDialog QLabel#tituloDialogo { font-size: 22px; }
QFrame#aviso { background: @inverseSurface; border-radius: 4px; }
QFrame#aviso QLabel { color: @inverseOnSurface; }
QFrame#aviso[tono="error"] { background: @coral; }
QFrame#aviso[tono="error"] QLabel { color: white; }
)");
    return hoja(s);
}

void aplicarTema(QApplication& app) {
    iniciarImagenes();
    // Fusion draws alike on every system and follows the palette. The application takes ownership
    // of the style; if the factory gives none, the current style stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    // The palette serves whatever is painted without a rule in the sheet. Its roles use the same
    // constants as the tokens, so a colour moved to another constant here may need the same move
    // in the sheet.
    QPalette p;
    const auto c = [](QRgb v) { return QColor::fromRgba(v); };
    p.setColor(QPalette::Window, c(fondo));
    p.setColor(QPalette::WindowText, c(onSurface));
    p.setColor(QPalette::Base, c(surfaceContainerHighest));
    p.setColor(QPalette::AlternateBase, c(surfaceContainer));
    p.setColor(QPalette::Text, c(onSurface));
    p.setColor(QPalette::PlaceholderText, c(onSurfaceVariant));
    p.setColor(QPalette::Button, c(surfaceContainerHigh));
    p.setColor(QPalette::ButtonText, c(onSurface));
    p.setColor(QPalette::BrightText, c(blanco));
    p.setColor(QPalette::Highlight, c(primaryContainer));
    p.setColor(QPalette::HighlightedText, c(onPrimaryContainer));
    p.setColor(QPalette::Link, c(primary));
    p.setColor(QPalette::ToolTipBase, c(inverseSurface));
    p.setColor(QPalette::ToolTipText, c(inverseOnSurface));
    p.setColor(QPalette::Light, c(surfaceBright));
    p.setColor(QPalette::Midlight, c(surfaceContainerHighest));
    p.setColor(QPalette::Mid, c(outlineVariant));
    p.setColor(QPalette::Dark, c(surfaceContainerLowest));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // The same 38 % of onSurface as the disabledFg token. These settings come after the ones above
    // because setColor without a group writes to all groups, the disabled one too, and would
    // overwrite them.
    QColor apagado = c(onSurface);
    apagado.setAlphaF(0.38f);
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, apagado);
    app.setPalette(p);
    app.setStyleSheet(hojaDeEstilo());
    // Text is sized in logical pixels; widgets may still set their own font. Set after the style
    // sheet: a new style puts back the system's fonts of some kinds of widget (Windows gives item
    // views, menus and message boxes fonts of their own), which the application's font replaces.
    QFont f = app.font();
    // Only families and size change; the rest of the system's font is kept.
    f.setFamilies(familias());
    // A size in pixels replaces the one in points. Rules in the sheet that give a font-size of
    // their own still win over it.
    f.setPixelSize(14);
    app.setFont(f);
}

}  // namespace tema
