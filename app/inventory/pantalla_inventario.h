#pragma once
// The main screen after sign-in: header, user strip, the tabs and actions of the user's role.
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class Usuario;

// Tabs of the main screen, in the order they are shown.
enum class PestanaInv { Materiales, Resumen, PorMaquina, Moldes, Ordenes, Maquinas };
// App-bar actions, in the order they are shown.
enum class AccionInv { Usuarios, Importar, Respaldo, Ayuda, Idioma, CerrarSesion };

class PantallaInventario : public QWidget {
    Q_OBJECT
public:
    explicit PantallaInventario(std::shared_ptr<Usuario> usuario, QWidget* parent = nullptr);
    ~PantallaInventario() override;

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

    const std::shared_ptr<Usuario>& usuario() const { return _usuario; }
    // Rebuilds the header texts and the tabs from the lists, keeping the selected tab.
    void reconstruir();
    void _cambiarIdioma();

    QString _busqueda;
    bool _reposicionRevisada = false;

protected:
    void resizeEvent(QResizeEvent* e) override;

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
