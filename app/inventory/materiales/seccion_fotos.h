#pragma once
// The strip of up to three photos of a record (a material, a mould). It holds nothing of its
// own: the host gives the record's photos, whether they may be changed, and what to do when
// the user adds or removes one; the host changes its list, rebuilds and stores it.
#include "core/modelo.h"

#include <QWidget>
#include <functional>

#include <QCoro/QCoroTask>

// The viewer of one photo: the whole photo fitted, "Remove photo" while editable (which closes
// the viewer first and then calls alQuitar with the photo itself: its place may have changed
// while the viewer was open), and "Close".
QCoro::Task<> verFotoGrande(QWidget* ventana, Foto foto, bool editable, std::function<void(const Foto&)> alQuitar);

class SeccionFotos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxFotos = 3;
    static constexpr int kLado = 84;

    SeccionFotos(ListaFotos fotos, bool editable, std::function<void()> alAgregar, std::function<void(const Foto&)> alQuitar,
                 QWidget* parent = nullptr);

    const ListaFotos fotos;
    const bool editable;
    const std::function<void()> alAgregar;
    const std::function<void(const Foto&)> alQuitar;

    // Opens the viewer of one slot; not awaited.
    void _ver(int indice);
};
