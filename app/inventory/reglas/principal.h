#pragma once
// The main screen by role: its tabs, the tab selected when it opens, and the app bar's actions.
#include <QString>
#include <vector>

// Tabs of the main screen, in the order they are shown.
enum class PestanaInv { Materiales, Resumen, PorMaquina, Moldes, Ordenes, Maquinas };
// App-bar actions, in the order they are shown.
enum class AccionInv { Usuarios, Importar, Respaldo, Ayuda, Idioma, CerrarSesion };

std::vector<PestanaInv> pestanasInventario(const QString& rol);
// Index into pestanasInventario(rol) of the tab selected when the screen opens.
int pestanaInicialInventario(const QString& rol);
std::vector<AccionInv> accionesInventario(const QString& rol);
