#pragma once
// What sign-in asks of the production floor for an Operator: the machine of the day.
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <memory>

class Maquina;
class Usuario;

struct EleccionOperador {
    // The machine picked and registered to the user; null when none was picked.
    std::shared_ptr<Maquina> maquina;
    // The registration lifted a stop for mould repair.
    bool reactivada = false;
};

// Asks an Operator with no bound machine which machine they are on today and registers
// them on it. Until the production floor fills it in, nobody is asked.
QCoro::Task<EleccionOperador> elegirMaquinaOperador(QWidget* contexto, std::shared_ptr<Usuario> usuario);

// The machine's screen opened above the main screen after sign-in.
QWidget* pantallaMaquinaAlEntrar(std::shared_ptr<Maquina> maquina, std::shared_ptr<Usuario> usuario);

// The notice after a registration lifted a mould-repair stop.
QString textoReactivacion79();
