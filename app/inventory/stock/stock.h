#pragma once
// The stock dialogs: stock in, stock out or transfer, and the mould picker of the stock out.
// Each completes once its dialog has closed and, after a valid Save, its changes are applied
// and handed to the store; the caller then rebuilds its own view.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/cambios.h"
#include "core/listas.h"
#include "inventory/reglas/salida.h"
#include "production/produccion.h"

class QWidget;

QCoro::Task<> dialogoEntrada(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                             std::shared_ptr<Usuario> usuario);
QCoro::Task<> dialogoSalida(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario);
// The same, the floor's questions after it asked through preguntas (a test's script).
QCoro::Task<> dialogoSalida(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario, std::shared_ptr<PreguntasConfiguracion> preguntas);
// "Pick a mold": the chosen mould of listaMoldes, or null when cancelled. actual only marks its row.
QCoro::Task<std::shared_ptr<Molde>> elegirMoldeCatalogo(QWidget* contexto, std::shared_ptr<Molde> actual);

// The steps that follow a valid Save of the stock out: its own changes and saves (the stock, the
// mould and machine as the case wants, the movement), then, for an idle registered machine, the
// floor's set-up, running-or-paused question and stop (trasSalidaAMaquina). preguntas answers the
// floor's questions and applies every plan, the stock out's first; none: the floor's dialogs over
// duenio, the screen the flow belongs to.
QCoro::Task<> aplicarSalida(QPointer<QWidget> duenio, CapturaSalida c, std::shared_ptr<MaterialAlmacen> material,
                            std::shared_ptr<Usuario> usuario, FechaHora apertura,
                            std::shared_ptr<PreguntasConfiguracion> preguntas = nullptr);

// The material as listed now, when a stock change may be written to it; null after the notice
// that says why not (it left the catalogue, or the store cannot be reached).
std::shared_ptr<MaterialAlmacen> materialParaCambio(const std::shared_ptr<MaterialAlmacen>& material);
