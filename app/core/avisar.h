#pragma once
// How the core tells the user something (a change that could not be saved, a session closed and
// why): the root sets alAvisar to its notice bar. Until it does, nothing is shown.
#include <QString>
#include <functional>

// Grave: an error the user must read (a change lost, a session closed), shown longer.
enum class TonoAviso { Normal, Error, Grave };
inline std::function<void(const QString& texto, TonoAviso tono)> alAvisar;
void avisarUsuario(const QString& texto, TonoAviso tono = TonoAviso::Normal);
