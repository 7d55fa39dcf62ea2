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

#include "core/listas.h"
#include "inventory/reglas/principal.h"
#include "inventory/reglas/reposicion.h"
#include "ui/pantalla.h"

class PestanaMateriales;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class Usuario;

namespace ui {
class EtiquetaLinea;
class Pestana;
}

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
    // Brings the header texts and the tabs up to date with the lists, keeping the selected tab:
    // every tab is made once with the screen and updated in place (ui/pestana.h).
    void reconstruir();
    void _cambiarIdioma();

    // The materials tab's search text, kept across rebuilds.
    QString _busqueda;
    // The replenishment reminder was computed for this opening of the screen.
    bool _reposicionRevisada = false;

    // --- The materials tab (pestana_materiales.cpp)
    // The tab, made once and kept through every rebuild.
    PestanaMateriales* _pestanaMateriales();
    // The materials that pass the search, in the order of materiales.
    ListaMateriales filtrados() const;
    // Opens the material's detail screen, waits until it closes, then rebuilds.
    QCoro::Task<> _abrirDetalle(std::shared_ptr<MaterialAlmacen> material);

    // --- The replenishment reminder (reposicion.cpp), after every change of the store: once per
    // screen, for those who may edit materials, when materials, machines and movements are there.
    void _revisarReposicion();
    // "Materials to restock"; a tapped row opens that material's detail.
    QCoro::Task<> _mostrarRecordatorioReposicion(QList<PendienteReposicion> pendientes);
    // --- The sample data (muestra.cpp), offered once after the first frame.
    QCoro::Task<> _ofrecerMuestra85();
    // --- The material import (importar.cpp), from the app bar; its message in a small dialog
    // that is not waited for.
    QCoro::Task<> _importarMateriales();
    void _avisoImportacion(const QString& mensaje);
    // --- The CSV backup (respaldo.cpp), from the app bar.
    void _mostrarRespaldo();

    // Still on the navigator's stack (under other screens too); a lone screen while it exists.
    // A flow checks it after each wait before it touches the screen or the lists.
    bool _sigueMostrada() const;

protected:
    bool event(QEvent* e) override;

private:
    ui::Pestana* _crearPestana(PestanaInv p);
    // The materials list again from the lists and the search (the rest of the screen stays).
    void _refrescarMateriales();
    QCoro::Task<> _entrada(std::shared_ptr<MaterialAlmacen> material);
    QCoro::Task<> _salida(std::shared_ptr<MaterialAlmacen> material);
    QCoro::Task<> _nuevoMaterialPulsado();
    QCoro::Task<> _abrirUsuarios();
    QCoro::Task<> _abrirAyuda();

    std::shared_ptr<Usuario> _usuario;
    std::vector<PestanaInv> _pestanas;
    QTabBar* _barra = nullptr;
    QStackedWidget* _paginas = nullptr;
    ui::EtiquetaLinea* _franja = nullptr;
    QPushButton* _botonIdioma = nullptr;
    QPushButton* _nuevoMaterial = nullptr;
    std::vector<std::pair<AccionInv, QWidget*>> _acciones;
    PestanaMateriales* _materiales = nullptr;
    bool _primerCuadro = false;
    bool _importando = false;
};
