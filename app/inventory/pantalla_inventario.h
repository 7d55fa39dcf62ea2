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

    // Entry points, each in its own file under principal/.
    // The backup text of the lists in a dialog; returns at once.
    void _mostrarRespaldo();
    // Materials from a chosen XLSX or CSV file.
    QCoro::Task<> _importarMateriales();
    // The import's message in its small dialog; not waited for.
    void _avisoImportacion(const QString& mensaje);
    // Sample data for an empty company; run once after the first frame.
    QCoro::Task<> _ofrecerMuestra85();
    // Still on the navigator's stack (under other screens too); a lone screen while it exists.
    // A flow checks it after each wait before it touches the screen or the lists.
    bool _sigueMostrada() const;

    QString _busqueda;
    bool _reposicionRevisada = false;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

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
    bool _importando = false;
    bool _muestraProgramada = false;
};
