#pragma once
// The sign-in screen: loads the company's records, listens to their changes, signs a user in.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include "core/reglas/login.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class QGraphicsOpacityEffect;

class PantallaLogin : public QWidget {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget* parent = nullptr);
    ~PantallaLogin() override;

    // Width from which the form and the plant picture stand side by side.
    static constexpr int kAnchoLado = 760;

    QCoro::Task<> _cargar();
    QCoro::Task<> _entrar();
    QPushButton* _botonIdiomaLogin(const QString& etiqueta, const QString& codigo);

    // Screen state.
    QString _error;
    bool _cargando = true;
    bool _sinConexion = false;
    FalloCarga _tipoFallo = FalloCarga::Servidor;  // what the offline notice is headed by
    QString _detalleError;
    double _fade = 0;  // entry animation, ease-out
    double _sube = 0.06;  // content offset as a share of its height, cubic ease-out to 0

    bool ladoALado() const { return width() >= kAnchoLado; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _construir();
    void _reconstruir();
    void _colocar();
    void _abrirAyuda();

    QVariantAnimation* _anim = nullptr;
    QStackedWidget* _paginas = nullptr;
    QWidget* _vistaCarga = nullptr;
    QLabel* _textoCarga = nullptr;
    QWidget* _vistaForm = nullptr;
    QWidget* _planta = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _columna = nullptr;
    QGraphicsOpacityEffect* _opacidad = nullptr;
    QLabel* _etqUsuario = nullptr;
    QLabel* _etqClave = nullptr;
    QLineEdit* _usuarioCtrl = nullptr;
    QLineEdit* _claveCtrl = nullptr;
    QAction* _iconoUsuario = nullptr;
    QAction* _iconoClave = nullptr;
    QLabel* _textoError = nullptr;
    QLabel* _avisoSinConexion = nullptr;
    QLabel* _textoDetalleError = nullptr;
    QPushButton* _botonEntrar = nullptr;
    QPushButton* _botonEn = nullptr;
    QPushButton* _botonEs = nullptr;
    QPushButton* _botonAyuda = nullptr;
    bool _entrando = false;
};
