#pragma once
// The stock dialogs: stock in, stock out or transfer, and the mould picker of the stock out.
// Each completes once its dialog has closed and, after a valid Save, its changes are applied
// and handed to the store; the caller then rebuilds its own view.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

#include "core/cambios.h"
#include "core/listas.h"

class QWidget;

QCoro::Task<> dialogoEntrada(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                             std::shared_ptr<Usuario> usuario);
QCoro::Task<> dialogoSalida(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario);
// "Pick a mold": the chosen mould of listaMoldes, or null when cancelled. actual only marks its row.
QCoro::Task<std::shared_ptr<Molde>> elegirMoldeCatalogo(QWidget* contexto, std::shared_ptr<Molde> actual);

// The production floor's steps after a stock out to an idle registered machine: the machine
// set-up, then the running-or-paused question. By default the floor's own; tests put theirs.
struct PasosTrasSalida {
    std::function<QCoro::Task<bool>(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                    std::shared_ptr<Usuario> usuario, std::shared_ptr<MaterialAlmacen> material,
                                    std::shared_ptr<Molde> molde, QString moldeTexto, bool transferenciaConfirmada,
                                    QString orden, double requeridoLb)>
        configurar;
    std::function<QCoro::Task<bool>(QWidget* contexto, std::shared_ptr<Maquina> maquina)> corriendoOPausa;
};
// An empty member leaves the floor's own step in place.
void usarPasosTrasSalida(PasosTrasSalida pasos);
// The steps in force.
QCoro::Task<bool> configurarTrasSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina,
                                       std::shared_ptr<Usuario> usuario, std::shared_ptr<MaterialAlmacen> material,
                                       std::shared_ptr<Molde> molde, QString moldeTexto, bool transferencia,
                                       QString orden, double requerido);
QCoro::Task<bool> corriendoOPausaTrasSalida(QWidget* contexto, std::shared_ptr<Maquina> maquina);

// The material as listed now, when a stock change may be written to it; null after the notice
// that says why not (it left the catalogue, or the store cannot be reached).
std::shared_ptr<MaterialAlmacen> materialParaCambio(const std::shared_ptr<MaterialAlmacen>& material);
