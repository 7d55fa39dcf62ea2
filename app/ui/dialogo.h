#pragma once
// Dialogs whose answer a coroutine awaits: `auto r = co_await dlg->respuesta();` The dialog
// is shown window-modal with open() (never exec()), answers once, then closes and deletes
// itself. An empty optional means it was dismissed (Escape, closed, or the session closed
// every dialog with cerrarTodos()).
#include "ui/espera.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QVariant>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class DialogoBase : public QDialog {
    Q_OBJECT
public:
    // parent: any widget of the window the dialog belongs to; by default the root's window.
    explicit DialogoBase(QWidget* parent = nullptr);
    ~DialogoBase() override;

    // Shows the dialog (when not shown yet) and gives its answer.
    ui::Futuro<QVariant> respuesta();
    void responder(QVariant valor);
    void descartar();

    void setTitulo(const QString& titulo);
    // The red line for input errors; hidden while empty.
    void mostrarError(const QString& texto);
    void limpiarError() { mostrarError({}); }
    QString error() const;

    QVBoxLayout* cuerpo() const { return cuerpo_; }
    // A button at the foot, right-aligned in order of adding.
    QPushButton* agregarBoton(const QString& texto, const QString& nombre, const QString& variante,
                              std::function<void()> alPulsar);

    static QList<DialogoBase*> abiertos();
    // Dismisses every open dialog (the session close).
    static void cerrarTodos();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void cerrarConValor(std::optional<QVariant> v);

    ui::Promesa<QVariant> promesa_;
    QLabel* titulo_;
    QVBoxLayout* cuerpo_;
    QLabel* error_;
    QHBoxLayout* botones_;
    bool terminado_ = false;
};

// A yes/no question; false when dismissed.
QCoro::Task<bool> preguntar(QWidget* padre, const QString& titulo, const QString& texto,
                            const QString& si = {}, const QString& no = {});
// A message with one button to close it.
QCoro::Task<> informar(QWidget* padre, const QString& titulo, const QString& texto);
