#pragma once
// What the floor's three tabs are built of, top to bottom: a search field, a row of state chips, a
// row for the "New ..." button (and the moulds' switch), and the list of painted cards with the
// grey text that stands in its place when it is empty.
#include <QString>

#include "ui/carta_chips.h"
#include "ui/lista.h"
#include "ui/pestana.h"

class QAbstractItemModel;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {
class FilaChips;
}

class PestanaCartas : public ui::Pestana {
    Q_OBJECT
public:
    explicit PestanaCartas(const QString& nombre, QWidget* parent = nullptr);

    ui::VistaFilasFijas* vista() const { return vista_; }
    ui::DelegadoCartaChips* tarjeta() const { return tarjeta_; }

protected:
    // A row at the tab's margins, added under what is there.
    QHBoxLayout* fila();
    QLineEdit* ponerBusqueda(const QString& nombre, const QString& nombreBorrar, const QString& etiqueta);
    ui::FilaChips* ponerChips(const QString& nombre, const QString& accesible);
    // A "New ..." button at the start of en.
    QPushButton* botonNuevo(QHBoxLayout* en, const QString& texto, const QString& nombre);
    // The list of cards over the model, each drawn from what datos gives; the keyboard's Enter on a
    // card and a tap on it call alTocar. vacio: the empty text's object name.
    void ponerLista(const QString& nombre, const QString& accesible, QAbstractItemModel* modelo,
                    ui::DelegadoCartaChips::Datos datos, std::function<void(const QModelIndex&)> alTocar,
                    const QString& vacio);
    // The list, or in its place (empty) the text.
    void mostrar(bool vacia, const QString& textoVacio);

    QVBoxLayout* columna_;
    ui::VistaFilasFijas* vista_ = nullptr;
    ui::DelegadoCartaChips* tarjeta_ = nullptr;
    QLabel* vacio_ = nullptr;
};
