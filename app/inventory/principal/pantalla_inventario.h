#pragma once
// The main screen after sign-in: header, user strip, the tabs and actions of the user's role.
// One class, many duties: each group of members below is defined in a file of its own in this
// folder (pantalla_inventario.cpp holds the screen itself). Others reach the screen through
// inventory/inventario.h.
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <memory>
#include <vector>

#include "inventory/reglas/principal.h"
#include "ui/pantalla.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class Usuario;

class PantallaInventario : public ui::Pantalla {
    Q_OBJECT
public:
    // --- The screen, its tabs and its actions (pantalla_inventario.cpp)
    explicit PantallaInventario(std::shared_ptr<Usuario> usuario, QWidget* parent = nullptr);
    ~PantallaInventario() override;

    // The role tests of this screen (core/roles.h).
    static bool verMateriales(const QString& rol);
    static bool puedeEditar(const QString& rol);
    static bool esAdmin(const QString& rol);
    static bool verMoldes(const QString& rol);
    static bool _rolOperador(const QString& rol);
    static bool _rolMecanico(const QString& rol);
    static bool _rolQC(const QString& rol);

    // The "New Material" button.
    static bool muestraNuevoMaterial(const QString& rol) { return puedeEditar(rol); }

    const std::shared_ptr<Usuario>& usuario() const { return _usuario; }
    // Rebuilds the header texts and the tabs from the lists, keeping the selected tab.
    void reconstruir();
    void _cambiarIdioma();

    // The materials tab's search text, kept across rebuilds.
    QString _busqueda;
    // The replenishment reminder was computed for this opening of the screen.
    bool _reposicionRevisada = false;

    // --- Still to come, each in a file of its own here: the materials tab (pestana_materiales.cpp),
    // the replenishment reminder (reposicion.cpp), the sample data (muestra.cpp), the CSV backup
    // (respaldo.cpp) and the import (importacion.cpp).

private:
    QWidget* _crearPestana(PestanaInv p);
    QCoro::Task<> _abrirUsuarios();
    QCoro::Task<> _abrirAyuda();

    std::shared_ptr<Usuario> _usuario;
    std::vector<PestanaInv> _pestanas;
    QTabBar* _barra = nullptr;
    QStackedWidget* _paginas = nullptr;
    QLabel* _franja = nullptr;
    QPushButton* _botonIdioma = nullptr;
    QPushButton* _nuevoMaterial = nullptr;
    std::vector<std::pair<AccionInv, QWidget*>> _acciones;
};
