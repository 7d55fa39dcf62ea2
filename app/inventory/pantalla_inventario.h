#pragma once
// The main screen after sign-in: header, user strip, the tabs and actions of the user's role.
#include <QString>
#include <QWidget>
#include <vector>

// Tabs of the main screen, in the order they are shown.
enum class PestanaInv { Materiales, Resumen, PorMaquina, Moldes, Ordenes, Maquinas };
// App-bar actions, in the order they are shown.
enum class AccionInv { Usuarios, Importar, Respaldo, Ayuda, Idioma, CerrarSesion };

class PantallaInventario : public QWidget {
    Q_OBJECT
public:
    // Role tests; exact, case-sensitive. An unknown role behaves like "Viewer".
    static bool verMateriales(const QString& rol);
    static bool puedeEditar(const QString& rol);
    static bool esAdmin(const QString& rol);
    static bool verMoldes(const QString& rol);
    static bool _rolOperador(const QString& rol);
    static bool _rolMecanico(const QString& rol);
    static bool _rolQC(const QString& rol);

    static std::vector<PestanaInv> pestanasDe(const QString& rol);
    // Index into pestanasDe(rol) of the tab selected when the screen opens.
    static int pestanaInicial(const QString& rol);
    static std::vector<AccionInv> accionesDe(const QString& rol);
    // The "New Material" button.
    static bool muestraNuevoMaterial(const QString& rol) { return puedeEditar(rol); }
};
