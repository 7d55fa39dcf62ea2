#pragma once
// The administrators' screen for the company's user list.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class QVBoxLayout;
class QPushButton;
class Usuario;

// What the acting user may do to one listed user.
struct PermisosSobreUsuario {
    bool abreMenu = false;        // false: "Only the main Super Admin can edit that account"
    bool cambiarPermiso = false;  // the menu offers "Change permission"
    bool cambiarClave = false;
    bool borrar = false;          // false for oneself ("You cannot delete your own user")
};

enum class ErrorNuevoUsuario { Ninguno, Requeridos, SoloPrincipalCreaSuper, YaExiste };
enum class ResultadoCambioRol { Aplicar, RolAdminFijo, SoloPrincipalDaSuper };

class PantallaUsuarios : public QWidget {
    Q_OBJECT
public:
    explicit PantallaUsuarios(std::shared_ptr<Usuario> actor, QWidget* parent = nullptr);

    QCoro::Task<> _agregarUsuario();
    QCoro::Task<> _tocarUsuario(std::shared_ptr<Usuario> objetivo);
    QCoro::Task<std::optional<QString>> _pedirRol(const QString& actual);
    QStringList _itemsRoles() const;
    bool _esSuperPrincipal83() const;
    void reconstruir();

    // The acting user as the current user list has them: someone demoted or removed on
    // another computer acts with what the list says now. Null when no longer listed.
    std::shared_ptr<Usuario> actorVigente() const;

    // The built-in "admin" acting as "Super Admin".
    static bool esSuperPrincipal(const QString& nombre, const QString& rol);
    // Accounts only the principal Super Admin may touch.
    static bool esProtegida(const QString& nombre, const QString& rol);
    static PermisosSobreUsuario permisosSobre(const QString& actorNombre, const QString& actorRol,
                                              const QString& objetivoNombre, const QString& objetivoRol);
    static QStringList itemsRoles(bool principal);
    // Preset of the role dialog: the current role when offered, else the first choice.
    static QString rolPreseleccionado(const QString& actual, bool principal);
    // Two names that would land on one user document, or differ only in case, are one user.
    static bool mismoUsuario(const QString& a, const QString& b);
    static ErrorNuevoUsuario validarNuevo(const QString& nombre, const QString& clave, const QString& rol,
                                          bool principal, const QStringList& existentes);
    static ResultadoCambioRol validarCambioRol(const QString& objetivoNombre, const QString& nuevoRol,
                                               bool principal);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Null (and a notice shown) when the acting user may no longer manage users.
    std::shared_ptr<Usuario> _actorConDerechos() const;

    std::shared_ptr<Usuario> _actor;
    QVBoxLayout* _lista = nullptr;
    QPushButton* _agregar = nullptr;
};
