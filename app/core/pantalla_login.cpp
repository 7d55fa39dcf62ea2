/*
 * Decides which machine a user is tied to at sign-in and compares typed names with stored ones.
 * The binding is worked out from its arguments alone: first the machine that names the user as
 * operator, then the last one used. A blank name or one fixed name skips both rules, yet an
 * Operator can still be sent to the picker.
 */
#include "core/pantalla_login.h"

PantallaLogin::PantallaLogin(QWidget* parent) : QWidget(parent) { setObjectName("PantallaLogin"); }

bool PantallaLogin::nombreCoincide(const QString& guardado, const QString& tecleado) {
    return guardado.trimmed().compare(tecleado.trimmed(), Qt::CaseInsensitive) == 0;
}

VinculoLogin PantallaLogin::vincularMaquina(const QString& nombreUsuario, const QString& rol,
                                            const QString& ultimaMaquina,
                                            const std::vector<MaquinaParaVinculo>& maquinas) {
    VinculoLogin v;
    const QString k = nombreUsuario.trimmed().toLower();
    const bool operador = rol == QLatin1String("Operator");
    // A blank name would match every machine without an operator; it binds nothing.
    const bool reglas = !k.isEmpty() && k != QLatin1String("valmiro");
    if (reglas) {
        // unica holds the latest match and counts only when cuantas ends at 1; with two matches
        // the choice passes to the last machine used.
        int unica = -1, cuantas = 0;
        for (int i = 0; i < int(maquinas.size()); ++i) {
            const auto& m = maquinas[i];
            if (!m.automatica && m.operadorActual.trimmed().toLower() == k) {
                ++cuantas;
                unica = i;
            }
        }
        if (cuantas == 1) v.indice = unica;
        const QString ultima = ultimaMaquina.trimmed();
        if (v.indice < 0 && !ultima.isEmpty()) {
            for (int i = 0; i < int(maquinas.size()); ++i) {
                const auto& m = maquinas[i];
                const QString op = m.operadorActual.trimmed();
                // The last machine is taken only if nobody else is on it. Its name must match
                // exactly, case included.
                if (!m.automatica && m.nombre == ultima && (op.isEmpty() || op.toLower() == k)) {
                    v.indice = i;
                    break;
                }
            }
        }
    }
    if (v.indice >= 0) {
        // Other roles may get an index too, but only an Operator is written to the machine.
        v.fijarOperador = operador;
    } else {
        // With an empty list there is nothing to pick from, so no question is asked.
        v.pedirPicker = operador && !maquinas.empty();
    }
    return v;
}
