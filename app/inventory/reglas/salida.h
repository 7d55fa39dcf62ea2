#pragma once
// The stock-out and transfer dialog's rules: the mould look-ups, the status lines and list
// rows it draws, and the Save check with its questions, in their fixed order.
#include "core/listas.h"

#include <QString>

// The mould the field names: a code first, else a mould number (lower case, the field trimmed).
std::shared_ptr<Molde> buscarMolde(const QString& texto);
// Every mould for a blank text, else those whose code, mould number, name or client contains it.
ListaMoldes filtrarMoldes(const QString& texto);
// The mould is "On machine" on a machine other than the one typed.
bool moldeEnOtraMaquina(const Molde& k, const QString& maquinaTexto);

// How a status line shows: dim grey, accent red, green, orange; the screen picks the colours.
enum class Tono { Tenue, Alerta, Bien, Nuevo };
struct LineaEstado {
    QString texto;
    Tono tono = Tono::Tenue;
    bool negrita = false;
};
// Under the machine field: not registered, its run, or "Available".
LineaEstado estadoMaquinaSalida(const QString& maquinaTexto);
// Under the mould field: new, required, on another machine, or selected.
LineaEstado estadoMoldeSalida(const QString& moldeTexto, const QString& maquinaTexto);

// "<code> - <name>", then " (Mold # <n>)" when the mould has a number.
QString tituloMolde(const Molde& k);
// One row of the dialog's mould list.
struct FilaMolde {
    QString titulo;
    QString detalle;
    bool enOtraMaquina = false;  // the detail in red
};
FilaMolde filaMoldeSalida(const Molde& k, const QString& maquinaTexto);
// The second lines of a row of the machine list.
struct FilaMaquina {
    QString nombre;
    QString descripcion;  // make, model, tons; empty when none
    QString uso;          // its run, or "Available"
};
FilaMaquina filaMaquinaSalida(const Maquina& m);

// The mould picker: every mould for a blank search, else those whose code, mould number or
// name contains it (the client is not searched).
ListaMoldes filtrarMoldesCatalogo(const QString& texto);
// The picker row's second line: the machine it is on, else its state and rack, else its state.
QString ubicacionMolde(const Molde& k);

// What was typed, and the questions already accepted while the dialog stays open.
struct FormularioSalida {
    QString tipo = QStringLiteral("OUT");
    QString cantidad, maquina, molde, destino, orden, requiere;
};
struct RespuestasSalida {
    bool stockBajo = false;
    bool faltanteOrden = false;
    bool moldeTransferido = false;
    QString maquinaAnterior;  // where the mould was when its move was accepted
};
// The values a valid Save hands on (texts trimmed).
struct CapturaSalida {
    QString tipo;
    double cantidad = 0;
    QString maquina, molde, destino, orden;
    double requiere = 0;
    bool moldeTransferido = false;
    QString maquinaAnterior;
};

enum class PreguntaSalida { StockBajo, FaltanteOrden, MoldeEnUso };
struct PasoSalida {
    enum class Tipo { Error, Pregunta, Listo };
    Tipo tipo = Tipo::Error;
    QString error;
    PreguntaSalida pregunta = PreguntaSalida::StockBajo;
    QString titulo, texto, confirmar;
    QString siRechaza;        // the red line when the question is declined
    QString maquinaDelMolde;  // for the mould question
    CapturaSalida captura;
};

// The next thing a Save does: a red line, a question, or the captured values. stock is the
// material's quantity in stock now.
PasoSalida revisarSalida(const FormularioSalida& f, const RespuestasSalida& r, double stock);
// The answers after a question of the step was accepted.
RespuestasSalida aceptarPregunta(RespuestasSalida r, const PasoSalida& pregunta);
