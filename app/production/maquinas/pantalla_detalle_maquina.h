#pragma once
// The screen of one machine: its state, run, production, operators, photos and identity, and the
// tiles of every action on it, offered by role and state.
//
// It holds the machine it was opened with for its life (RegistroSeguido): every action takes up
// the machine the list holds now under the same name before it decides, and again after every
// wait, and saves only what it changed. One .cpp per duty.
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/listas.h"
#include "ui/pantalla.h"

class QScrollArea;
enum class AccionDetalle;
class PreguntasConfiguracion;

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

    // --- Duties (each in its own file; one that is not built yet does nothing)
    // pantalla_detalle_maquina_borrar.cpp, and the machine dialog
    QCoro::Task<> _editarMaquina();
    QCoro::Task<> _eliminarMaquina();
    // pantalla_detalle_maquina_marcar.cpp: marking the idle machine in use by hand
    QCoro::Task<> _marcarEnUso();
    // pantalla_detalle_maquina_turno.cpp: a shift's production
    QCoro::Task<> _registrarTurno();
    // pantalla_detalle_maquina_fotos.cpp: the photos
    QCoro::Task<> _verFotoMaquina(int indice);
    QCoro::Task<> _agregarFoto();
    // pantalla_detalle_maquina_pausas.cpp: short pauses, waiting and resume
    QCoro::Task<> _pausaRapida();
    QCoro::Task<> _reanudar();
    QCoro::Task<> _esperaMaquina();
    // pantalla_detalle_maquina_paro.cpp: a stop, or the completion of the order (completar)
    QCoro::Task<> _paroMaquina(bool completar);
    // pantalla_detalle_maquina_liberar.cpp: the release of the machine
    QCoro::Task<> _liberar();
    // pantalla_detalle_maquina_operadores.cpp: operators and watchers
    QCoro::Task<> _registrarOperador();
    QCoro::Task<> _autorizarOperador();
    QCoro::Task<> _quitarAutorizacion();
    QCoro::Task<> _cambiarOperador();
    QCoro::Task<> _quitarOperador();
    QCoro::Task<> _continuarTrabajo();
    // pantalla_detalle_maquina_datos_orden.cpp: the order data of the run
    QCoro::Task<> _editarDatosOrden();

    // --- The body (pantalla_detalle_maquina*.cpp): what a tile runs, and the image picker, which a
    // test answers in its place (the picked image's bytes, none when cancelled).
    void _accion(AccionDetalle a);
    using SelectorFoto = std::function<QCoro::Task<std::optional<QByteArray>>(QWidget* contexto)>;
    static SelectorFoto elegirFoto;
    // The questions of marking in use: the app's dialogs; a test answers with a script.
    static std::function<std::shared_ptr<PreguntasConfiguracion>(QWidget* contexto)> preguntasMarcar;

private:
    void _ponerBarra();
    QWidget* _cuerpo();
    QWidget* _tarjetaEnUso(QWidget* padre);
    QWidget* _fotos(QWidget* padre);
    QScrollArea* _scroll = nullptr;

    RegistroSeguido<Maquina> _maquina;
    std::shared_ptr<Usuario> _usuario;
};
