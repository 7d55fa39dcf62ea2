#include "ui/tema.h"

#include "ui/imagenes.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace tema {

namespace {
QString hex(QRgb c) { return QColor::fromRgba(c).name(QColor::HexRgb); }
QString rgba(QRgb c, double alfa) {
    const QColor k = QColor::fromRgba(c);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(k.red()).arg(k.green()).arg(k.blue()).arg(int(alfa * 255));
}
}  // namespace

QString hojaDeEstilo() {
    QString s = QStringLiteral(R"(
QWidget { color: @onSurface; }
QToolTip { color: @inverseOnSurface; background: @inverseSurface; border: none; padding: 4px 8px; }

/* Screens, cards and app bars */
QWidget[pantalla="true"] { background: @fondo; }
QFrame[tarjeta="true"] { background: @tarjeta; border: none; border-radius: 12px; }
QFrame#barraApp { background: @barra; border: none; }
QFrame#barraApp QLabel { color: white; background: transparent; }
QLabel#tituloBarra { font-size: 20px; }
QFrame#barraApp QToolButton { color: white; background: transparent; border: none; border-radius: 20px; padding: 8px; font-size: 18px; }
QFrame#barraApp QToolButton:hover { background: rgba(255, 255, 255, 30); }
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
QPushButton[variante="coral"]:hover { background: @coralHover; }
QPushButton[variante="tonal"] { background: @secondaryContainer; color: @onSecondaryContainer; }
QPushButton[variante="texto"] { background: transparent; color: @primary; padding: 10px 12px; }
QPushButton[variante="texto"]:hover { background: @primaryVeil; }
QPushButton[variante="contorno"] { background: transparent; color: @primary; border: 1px solid @outline; }
QPushButton[variante="fab"] { background: @coral; color: white; border-radius: 16px; padding: 16px; font-size: 20px; }

/* Text fields */
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit {
    background: @surfaceContainerHighest; color: @onSurface; border: 1px solid @outline;
    border-radius: 4px; padding: 8px 10px; selection-background-color: @primaryContainer;
    selection-color: @onPrimaryContainer; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus, QDateEdit:focus { border: 2px solid @primary; padding: 7px 9px; }
QLineEdit[error="true"] { border: 2px solid @coral; padding: 7px 9px; }
QLineEdit:disabled { color: @disabledFg; border-color: @outlineVariant; }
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
    const std::pair<const char*, QString> valores[] = {
        {"@onSurfaceVariant", hex(onSurfaceVariant)},
        {"@onSurface", hex(onSurface)},
        {"@inverseOnSurface", hex(inverseOnSurface)},
        {"@inverseSurface", hex(inverseSurface)},
        {"@fondo", hex(fondo)},
        {"@tarjeta", hex(tarjeta)},
        {"@barra", hex(barra)},
        {"@casiNegro", hex(casiNegro)},
        {"@grisClaro", QStringLiteral("#79747e")},
        {"@coralHover", QColor::fromRgba(coral).lighter(112).name()},
        {"@coral", hex(coral)},
        {"@primaryHover", QColor::fromRgba(primary).lighter(108).name()},
        {"@primaryVeil", rgba(primary, 0.12)},
        {"@primaryContainer", hex(primaryContainer)},
        {"@onPrimaryContainer", hex(onPrimaryContainer)},
        {"@onPrimary", hex(onPrimary)},
        {"@primary", hex(primary)},
        {"@disabledBg", rgba(onSurface, 0.12)},
        {"@disabledFg", rgba(onSurface, 0.38)},
        {"@onSecondaryContainer", hex(onSecondaryContainer)},
        {"@secondaryContainer", hex(secondaryContainer)},
        {"@surfaceContainerHighest", hex(surfaceContainerHighest)},
        {"@surfaceContainerHigh", hex(surfaceContainerHigh)},
        {"@surfaceContainerLow", hex(surfaceContainerLow)},
        {"@surfaceContainer", hex(surfaceContainer)},
        {"@outlineVariant", hex(outlineVariant)},
        {"@outline", hex(outline)},
    };
    // Longer names first, so that a name is never replaced inside a longer one.
    for (const auto& [nombre, valor] : valores) s.replace(QLatin1String(nombre), valor);
    return s;
}

void aplicarTema(QApplication& app) {
    iniciarImagenes();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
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
    QColor apagado = c(onSurface);
    apagado.setAlphaF(0.38f);
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, apagado);
    app.setPalette(p);
    // Text is sized in logical pixels; widgets may still set their own font.
    QFont f = app.font();
    f.setPixelSize(14);
    app.setFont(f);
    app.setStyleSheet(hojaDeEstilo());
}

}  // namespace tema
