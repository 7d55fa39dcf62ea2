#pragma once
// The administrators' screen for the company's user list.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/pantalla.h"
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class QVBoxLayout;
class QPushButton;
class Usuario;

class PantallaUsuarios : public ui::Pantalla {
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

private:
    // Null (and a notice shown) when the acting user may no longer manage users.
    std::shared_ptr<Usuario> _actorConDerechos() const;
    // The listed user as the list has them now; null (and a notice shown) when they were deleted.
    std::shared_ptr<Usuario> _objetivoVigente(const std::shared_ptr<Usuario>& objetivo) const;

    std::shared_ptr<Usuario> _actor;
    QVBoxLayout* _lista = nullptr;
    QPushButton* _agregar = nullptr;
};
