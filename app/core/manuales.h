#pragma once
// The built-in user manuals: one general manual and one per role, in English and
// Spanish, compiled in as constant data.
#include <QString>

#include <vector>

// One step or item of a manual.
struct PasoM {
    QString en;
    QString es;
    // The text in the given language ("es" gives Spanish, anything else English).
    QString texto(const QString& idioma) const;
};

struct SeccionM {
    QString tituloEn;
    QString tituloEs;
    std::vector<PasoM> pasos;  // shown numbered from 1
    QString titulo(const QString& idioma) const;
};

struct ManualM {
    QString clave;  // unique among the manuals
    QString tituloEn;
    QString tituloEs;
    std::vector<SeccionM> secciones;
    std::vector<PasoM> puedes;    // "You can"
    std::vector<PasoM> noPuedes;  // "You cannot"
    QString titulo(const QString& idioma) const;
};

// The seven manuals, in the order the help screen offers them.
const std::vector<ManualM>& manualesAyuda();
// The manual with that key; the main manual when no key matches.
const ManualM& manualPorClave(const QString& clave);
// The key of the manual a role opens on ("principal" for an unknown or empty role).
QString claveManualDeRol(const QString& rol);
