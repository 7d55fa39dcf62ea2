#pragma once
// The screen of one machine. Until its body is built it shows its app bar: the machine's name,
// "Edit Machine" for the production editors and "Delete Machine" for administrators.
//
// It holds the machine it was opened with for its life (RegistroSeguido): every action takes up
// the machine the list holds now under the same name before it decides, and again after every
// wait, and saves only what it changed. One .cpp per duty.
#include <QCoro/QCoroTask>
#include <memory>

#include "core/listas.h"
#include "ui/pantalla.h"

class PantallaDetalleMaquina : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaDetalleMaquina(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario, QWidget* parent = nullptr);

    // Admin, Super Admin and Editor (the one test of the order, machine and mould details).
    bool puedeEditar() const;
    // The above and Operator.
    bool puedeOperar() const;
    const std::shared_ptr<Maquina>& maquina() const { return _maquina.registro(); }

    // What the screen shows, again from the machine as listed now.
    void reconstruir();

    // --- Duties (each in its own file)
    QCoro::Task<> _editarMaquina();
    QCoro::Task<> _eliminarMaquina();

private:
    void _ponerBarra();

    RegistroSeguido<Maquina> _maquina;
    std::shared_ptr<Usuario> _usuario;
};
