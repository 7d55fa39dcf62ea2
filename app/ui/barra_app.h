#pragma once
// The app bar of every screen: back (on a screen opened above another), the title, then the
// screen's actions and the current-user chip in the order they are added. White on the bar's
// colour. The main screen's bar has no back and no title, and its own widgets at the start.
#include <QFrame>
#include <QString>

#include "ui/iconos.h"

class QHBoxLayout;
class QToolButton;

namespace ui {
class EtiquetaLinea;
}

class BarraApp : public QFrame {
    Q_OBJECT
public:
    // The back button closes the screen the bar is on (the bar's ancestor on the navigator),
    // unless volverPulsado is connected.
    explicit BarraApp(const QString& titulo, bool conVolver = true, QWidget* parent = nullptr);

    void setTitulo(const QString& titulo);
    // One line, cut with "…" when the bar is short of room (a detail screen's title is a record's).
    ui::EtiquetaLinea* titulo() const { return titulo_; }
    QToolButton* volver() const { return volver_; }

    // At the end of the bar, in order of adding.
    QToolButton* agregarAccion(const QString& nombre, iconos::Tipo icono, const QString& ayuda);
    void agregarChip(const QString& nombreUsuario);
    void agregarWidget(QWidget* w);
    // At the start, after back (the main screen's logo and name).
    void agregarInicio(QWidget* w, int estirar = 0);

signals:
    void volverPulsado();

private:
    QHBoxLayout* fila_;
    ui::EtiquetaLinea* titulo_;
    QToolButton* volver_ = nullptr;
    int posInicio_;
};
