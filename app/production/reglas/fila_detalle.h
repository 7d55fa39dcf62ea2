#pragma once
// A label-and-value row of a detail screen (machine, mould, order). One type for all of them:
// two of the same name would be one type to the linker.
#include <QString>

struct FilaDetalle {
    enum class Tipo {
        Texto,
        Material,  // ends in an open icon that opens the material (editing roles)
        Estados,   // the mould's three state buttons
    };
    QString etiqueta, valor;  // an empty value is a row the screen leaves out
    Tipo tipo = Tipo::Texto;
};
