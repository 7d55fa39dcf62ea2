#pragma once
// The rules of signing in: who the typed name and password are, which machine the user is bound
// to, and what the offline notice may say of a failed load.
#include <QString>
#include <iterator>
#include <type_traits>
#include <vector>

#include "core/reglas/contrasenas.h"

// Typed name against a stored one: surrounding blanks and case do not count.
bool nombreCoincide(const QString& guardado, const QString& tecleado);

// First user in list order whose name matches and whose password matches exactly.
template <class Lista>
auto buscarUsuario(const Lista& usuarios, const QString& nombre, const QString& clave)
    -> std::decay_t<decltype(*std::begin(usuarios))> {
    for (const auto& u : usuarios)
        if (u && nombreCoincide(u->nombre, nombre) && contrasenaCoincide(u->contrasena, clave)) return u;
    return {};
}

// True when rol gives at least the rights of requerido: "Super Admin" above "Admin" above the
// rest; any other role only the same role, or an administrator's.
bool rolAlMenos(const QString& rol, const QString& requerido);

// A session opened against the built-in user before the company's users were read stands when
// the list read since holds that user: the same name, the same password, a role at least as high.
template <class Lista>
bool sesionConfirmada(const Lista& usuarios, const QString& nombre, const QString& clave, const QString& rol) {
    for (const auto& u : usuarios)
        if (u && nombreCoincide(u->nombre, nombre) && contrasenaCoincide(u->contrasena, clave) && rolAlMenos(u->rol, rol))
            return true;
    return false;
}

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

VinculoLogin vincularMaquina(const QString& nombreUsuario, const QString& rol, const QString& ultimaMaquina,
                             const std::vector<MaquinaParaVinculo>& maquinas);

// What kept the load from reading the company: the shared server out of reach (or refusing), the
// database file on this computer (locked, damaged, read-only), or a company identifier that
// cannot name a document. archivoLocal: the database is the embedded file.
enum class FalloCarga { Servidor, Archivo, Nombre };
FalloCarga tipoDeFalloCarga(const QString& error, bool archivoLocal);

// The load error as the offline notice shows it: what went wrong in words a user can act on.
// Text that carries connection details, names of accounts or a password is replaced by a plain
// description of the same kind of failure.
QString detalleParaUsuario(const QString& error);
