#pragma once
// Dialogs whose typed answer a coroutine awaits: `auto r = co_await dlg->respuesta();` The dialog
// is shown window-modal with open() (never exec()), answers once, then closes and deletes
// itself. An empty optional means it was dismissed (Escape, a tap behind it, closed, or the
// session closed every dialog with cerrarTodos()). Enter takes the main button; Escape dismisses.
#include "ui/espera.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What every dialog has, whatever its answer: title, body, error line, buttons at the foot.
class DialogoBase : public QDialog {
    Q_OBJECT
public:
    // parent: any widget of the window the dialog belongs to; by default the root's window.
    explicit DialogoBase(QWidget* parent = nullptr);
    ~DialogoBase() override;

    // Ends the dialog without an answer.
    void descartar();
    // A tap on the screen behind the dialog dismisses it, as Escape does; true unless set off.
    void setCierraAlTocarFuera(bool si);
    bool cierraAlTocarFuera() const;

    void setTitulo(const QString& titulo);
    // The red line for input errors; in a dialog with a text field its room is kept while empty.
    // Screen readers are told of it.
    void mostrarError(const QString& texto);
    void limpiarError() { mostrarError({}); }
    QString error() const;

    QVBoxLayout* cuerpo() const { return cuerpo_; }
    // A button at the foot, right-aligned in order of adding. The main one (never a destructive
    // action) is the one Enter presses.
    QPushButton* agregarBoton(const QString& texto, const QString& nombre, const QString& variante,
                              std::function<void()> alPulsar, bool principal = false);

    static QList<DialogoBase*> abiertos();
    // Dismisses every open dialog (the session close).
    static void cerrarTodos();
    // The lists changed (a snapshot of the store): every open dialog draws what it shows of them
    // again, so a figure of a record read while it was open is the current one.
    static void refrescarAbiertos();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    // Shows the dialog when it is not shown yet.
    void abrirSiHaceFalta();
    // True the first time: the dialog is ending now (the caller gives its answer, then cerrar()).
    bool terminar();
    void cerrar();
    // The dialog was dismissed: its waiters get no answer.
    virtual void alDescartar() = 0;
    // What it shows of the lists, drawn again; nothing by default.
    virtual void refrescar() {}

private:
    QLabel* titulo_;
    QVBoxLayout* cuerpo_;
    QLabel* error_;
    QHBoxLayout* botones_;
    bool terminado_ = false;
};

namespace ui {

// A dialog answering a T: a value, a struct of the fields, an enum of the choices.
template <class T>
class Dialogo : public DialogoBase {
public:
    using DialogoBase::DialogoBase;

    // Shows the dialog (when not shown yet) and gives its answer.
    Futuro<T> respuesta() {
        abrirSiHaceFalta();
        return promesa_.futuro();
    }
    void responder(T valor) {
        if (!terminar()) return;
        promesa_.cumplir(std::move(valor));
        cerrar();
    }

protected:
    void alDescartar() override { promesa_.descartar(); }

private:
    Promesa<T> promesa_;
};

}  // namespace ui

// A yes/no question; false when dismissed. Enter answers yes, unless yes is destructive: then
// Enter answers no and yes is drawn coral, never as the main button.
// varianteSi: the look of the yes button ("coral" for an accent red one).
QCoro::Task<bool> preguntar(QWidget* padre, const QString& titulo, const QString& texto,
                            const QString& si = {}, const QString& no = {}, bool siDestruye = false,
                            const QString& varianteSi = {});
// A question that lets a risky action go ahead (more than the stock taken out, a mould moved off
// another machine, an order run on a second machine): the go-ahead button, labelled seguir, is
// accent red and never takes Enter; Enter, Escape and a tap behind the question answer no, so a
// second Enter after the one that asked never lets the action through. Every such question is
// asked through here.
QCoro::Task<bool> confirmarRiesgo(QWidget* padre, const QString& titulo, const QString& texto, const QString& seguir,
                                  const QString& cancelar = {});
// A message with one button to close it: "OK", or boton with the dialog named nombre.
QCoro::Task<> informar(QWidget* padre, const QString& titulo, const QString& texto);
QCoro::Task<> informar(QWidget* padre, QString titulo, QString texto, QString boton, QString nombre);
