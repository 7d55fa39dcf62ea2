#pragma once
// The moulds tab: the search, the state chips, "New Mold" for the editing roles and the switch
// "Group by rack", over the list of mould cards (alone, or under their racks' headers): a model
// changed by rows. Kept with the main screen, it keeps its search, filter and switch as long as the
// screen lives; the flows it starts (a mould's detail, its state menu, the new mould) belong to the
// main screen.
#include <QPointer>
#include <memory>

#include "production/miniatura.h"
#include "production/pestana_cartas.h"
#include "production/reglas/lista_moldes.h"

class QCheckBox;
class QLineEdit;

// A row: a mould's card, or (no mould) the header of its rack.
struct FilaPestanaMolde {
    std::shared_ptr<Molde> molde;
    QString rack;
    QString espera;  // the waiting reason of the machine the mould is on, shown on its card
    bool operator==(const FilaPestanaMolde&) const = default;
};

class ModeloMoldes : public ui::PorFilas<QAbstractListModel> {
public:
    using ui::PorFilas<QAbstractListModel>::PorFilas;
    // The rows shown from now on, taken by rows.
    void poner(QList<FilaPestanaMolde> filas);
    const QList<FilaPestanaMolde>& filas() const { return filas_; }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    QList<FilaPestanaMolde> filas_;
    std::uint64_t marcas_ = 0;
};

class PestanaMoldes : public PestanaCartas {
    Q_OBJECT
public:
    PestanaMoldes(QWidget* pantalla, std::shared_ptr<Usuario> usuario);

    void refrescar() override;
    // The moulds that pass the filter and the search, in the order of listaMoldes.
    ListaMoldes filtrados() const;

    QLineEdit* busqueda() const { return busqueda_; }
    ui::FilaChips* chips() const { return chips_; }
    QCheckBox* porRack() const { return porRack_; }
    ModeloMoldes* modelo() const { return modelo_; }

private:
    ui::DatosCarta datos(const FilaPestanaMolde& f) const;
    void abrir(const std::shared_ptr<Molde>& k);
    void menuEstado(const std::shared_ptr<Molde>& k);

    QPointer<QWidget> pantalla_;
    std::shared_ptr<Usuario> usuario_;
    QString filtro_;
    QLineEdit* busqueda_;
    ui::FilaChips* chips_;
    QCheckBox* porRack_;
    ModeloMoldes* modelo_;
    mutable MiniaturasPiso miniaturas_;
};
