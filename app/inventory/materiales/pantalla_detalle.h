#pragma once
// The screen of one material: its picture, stock, what is still at each machine, its data,
// photos, where it is used and its movement history; and from here it is edited, given stock
// in and out, labelled, given its drying temperature and deleted.
//
// It works on the record it was opened with, taken up again by code from materiales before
// every rebuild and every write (RegistroSeguido): a snapshot may have replaced the object, or
// the material may be gone (then the notice "That material is not in the catalog" and nothing
// is written).
// One .cpp per duty: the body, where it is used, the history, photos, temperature, delete.
#include "ui/iconos.h"
#include "core/listas.h"
#include "ui/tarjetas_pintadas.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "ui/pantalla.h"
#include <functional>
#include <memory>
#include <optional>

class BarraApp;
class FigurasMaquinas;
class QScrollArea;
class QVBoxLayout;

class PantallaDetalle : public ui::Pantalla {
    Q_OBJECT
public:
    PantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario,
                    QWidget* parent = nullptr);

    // Admin, Super Admin, Editor and Material Handler.
    bool puedeEditar() const;
    const std::shared_ptr<MaterialAlmacen>& material() const { return _material.registro(); }
    const std::shared_ptr<Usuario>& usuario() const { return _usuario; }

    // The body again from the lists and the record (looked up again first).
    void reconstruir();

    // The picked image's bytes, or none when cancelled (tests answer in place of the picker).
    using SelectorFoto = std::function<QCoro::Task<std::optional<QByteArray>>(QWidget* contexto)>;
    static SelectorFoto elegirFoto;

    // --- Duties (each in its own file)
    QCoro::Task<> _agregarFoto();
    void _quitarFoto(const Foto& foto);
    void _verFotoDetalle();
    QCoro::Task<> _investigarTemperatura();
    QCoro::Task<> _dialogoInvestigar();
    QCoro::Task<> _ingresarTemperaturaManual();
    QCoro::Task<> _eliminarMaterial();
    QWidget* _botonHistorial(const QString& etiqueta, iconos::Tipo icono, int cantidad, std::function<void()> accion);
    void _mostrarHistorial(const QString& tipo);
    // The card of one movement in the history. fotos keeps each machine's photo once looked up.
    static TarjetaPintada _tarjetaMovimiento(const Movimiento& mv, QHash<QString, std::optional<ui::Imagen>>* fotos = nullptr);
    QWidget* _seccionUso();

    QCoro::Task<> _editar();
    QCoro::Task<> _entrada();
    QCoro::Task<> _salida();
    QCoro::Task<> _imprimirEtiqueta();
    QCoro::Task<> _verMaquina(std::shared_ptr<Maquina> maquina);

    // The record as the lists have it now: the same object, else the material of the same
    // code (which the screen then works on); none when the code is no longer listed.
    std::shared_ptr<MaterialAlmacen> _vigente();
    // The same, with the notice when it is gone: what every write starts with.
    std::shared_ptr<MaterialAlmacen> _vigenteParaEscribir();

private:
    QWidget* _cuerpo();
    void _ponerBarra();

    RegistroSeguido<MaterialAlmacen> _material;
    std::shared_ptr<Usuario> _usuario;
    // At the last rebuild: the material's movements, the machines running it now and the stock
    // outs for those machines' orders.
    ListaMovimientos _propios;
    ListaMaquinas _enUso;
    ListaMovimientos _deLasOrdenes;
    QScrollArea* _scroll = nullptr;
};
