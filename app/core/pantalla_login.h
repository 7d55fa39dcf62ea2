#pragma once
// The sign-in screen: loads the company's records, listens to their changes, signs a user in.
#include <QString>
#include <QWidget>
#include <iterator>
#include <type_traits>
#include <vector>

#include "core/contrasenas.h"

// What the binding rules need to know of one machine.
struct MaquinaParaVinculo {
    QString nombre;
    bool automatica = false;
    QString operadorActual;
};

// Outcome of the binding rules before any picker.
struct VinculoLogin {
    int indice = -1;             // the bound machine in the list given, -1 for none
    bool fijarOperador = false;  // set maquinaOperador to that machine
    bool pedirPicker = false;    // ask the Operator which machine they are on
};

class PantallaLogin : public QWidget {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget* parent = nullptr);

    // Typed name against a stored one: surrounding blanks and case do not count.
    static bool nombreCoincide(const QString& guardado, const QString& tecleado);

    // First user in list order whose name matches and whose password matches exactly.
    template <class Lista>
    static auto buscarUsuario(const Lista& usuarios, const QString& nombre, const QString& clave)
        -> std::decay_t<decltype(*std::begin(usuarios))> {
        for (const auto& u : usuarios)
            if (u && nombreCoincide(u->nombre, nombre) && contrasenaCoincide(u->contrasena, clave)) return u;
        return {};
    }

    static VinculoLogin vincularMaquina(const QString& nombreUsuario, const QString& rol,
                                        const QString& ultimaMaquina,
                                        const std::vector<MaquinaParaVinculo>& maquinas);
};
