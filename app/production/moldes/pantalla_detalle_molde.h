#pragma once
// The screen of one mould: its data, whether the machine it is mounted on waits, the material
// running there, its run history and photos; its state changes, its editing and its deletion.
//
// It holds the mould it was opened with for its life (RegistroSeguido): every action takes up the
// mould the list holds now under the same code before it decides, and again after every wait.
// One .cpp per duty: the body, the deletion, the photos.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/listas.h"
#include "ui/pantalla.h"

class QScrollArea;

class PantallaDetalleMolde : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaDetalleMolde(std::shared_ptr<Molde> molde, std::shared_ptr<Usuario> usuario, QWidget* parent = nullptr);

    // Admin, Super Admin and Editor (the one test of the order, machine and mould details).
    bool puedeEditar() const;
    // Those and Mechanic.
    bool puedeCambiarEstado() const;
    const std::shared_ptr<Molde>& molde() const { return _molde.registro(); }

    // What the screen shows, again from the mould as listed now and the lists.
    void reconstruir();

    // The picked image's bytes, or none when cancelled (tests answer in place of the picker).
    using SelectorFoto = std::function<QCoro::Task<std::optional<QByteArray>>(QWidget* contexto)>;
    static SelectorFoto elegirFoto;

    // --- Duties (each in its own file)
    // pantalla_detalle_molde_borrar.cpp: "Delete mold", then an administrator's name and password
    QCoro::Task<> _eliminarMolde();
    // pantalla_detalle_molde_fotos.cpp
    QCoro::Task<> _agregarFoto();
    void _quitarFoto(const Foto& foto);

private:
    QWidget* _cuerpo();
    QCoro::Task<> _editarMolde();
    QCoro::Task<> _cambiarEstado(QString estado);
    QCoro::Task<> _verMaterial();
    void _verHistorial();

    RegistroSeguido<Molde> _molde;
    std::shared_ptr<Usuario> _usuario;
    QScrollArea* _scroll = nullptr;
};
