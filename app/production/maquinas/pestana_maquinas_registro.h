#pragma once
// The machines tab. An Operator sees the machine of the day with the button to choose it; every
// other role the search and the state chips with their counts over every machine, and the editing
// roles "New Machine". Under them the machine cards: a model over the listed machines with each
// run's review count, changed by rows. Kept with the main screen, it keeps its search and filter
// as long as the screen lives; the flows it starts (a machine's detail, the machine dialog, the
// Operator's choice) belong to the main screen.
#include <QPointer>
#include <memory>

#include "production/miniatura.h"
#include "production/pestana_cartas.h"
#include "production/reglas/lista_maquinas.h"

class QLabel;
class QLineEdit;
class QPushButton;


// A card's row: the machine, the review count of its run and its first photo (which may arrive
// after the machine).
struct FilaPestanaMaquina {
    std::shared_ptr<Maquina> maquina;
    int alertas = 0;
    Foto foto;
    bool operator==(const FilaPestanaMaquina& o) const {
        return maquina == o.maquina && alertas == o.alertas && foto == o.foto;
    }
};

class ModeloMaquinasRegistro : public ui::PorFilas<QAbstractListModel> {
public:
    using ui::PorFilas<QAbstractListModel>::PorFilas;
    void poner(QList<FilaPestanaMaquina> filas);
    const QList<FilaPestanaMaquina>& filas() const { return filas_; }
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    QList<FilaPestanaMaquina> filas_;
    std::uint64_t marcas_ = 0;
};

class PestanaMaquinasRegistro : public PestanaCartas {
    Q_OBJECT
public:
    PestanaMaquinasRegistro(QWidget* pantalla, std::shared_ptr<Usuario> usuario);

    static bool puedeEditar(const QString& rol);
    void refrescar() override;
    // The machines to list, in display order (maquinasFiltradas over listaMaquinas).
    ListaMaquinas filtradas() const;

    QLineEdit* busqueda() const { return busqueda_; }
    ui::FilaChips* chips() const { return chips_; }
    ModeloMaquinasRegistro* modelo() const { return modelo_; }

private:
    ui::DatosCarta datos(const FilaPestanaMaquina& f) const;
    void mostrarLista();
    void abrir(const std::shared_ptr<Maquina>& m);

    QPointer<QWidget> pantalla_;
    std::shared_ptr<Usuario> usuario_;
    bool operador_;
    QString filtro_;
    QLabel* delDia_ = nullptr;
    QPushButton* elegir_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    ui::FilaChips* chips_ = nullptr;
    ModeloMaquinasRegistro* modelo_;
    mutable MiniaturasPiso miniaturas_;
    AlertasRecordadas alertas_;
};
