#pragma once
// The sign-in screen: loads the company's records, listens to their changes, signs a user in.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/contrasenas.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class QGraphicsOpacityEffect;

// What the binding rules need to know of one machine.
struct MaquinaParaVinculo {
    QString nombre;
    bool automatica = false;
    QString operadorActual;
};

// Outcome of the binding rules before any picker.
struct VinculoLogin {
    int indice = -1;             // the bound machine in the list given, -1 for none
    bool fijarOperador = false;  // set maquinaOperador to that machine
    bool pedirPicker = false;    // ask the Operator which machine they are on
};

class PantallaLogin : public QWidget {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget* parent = nullptr);
    ~PantallaLogin() override;

    // Typed name against a stored one: surrounding blanks and case do not count.
    static bool nombreCoincide(const QString& guardado, const QString& tecleado);

    // First user in list order whose name matches and whose password matches exactly.
    template <class Lista>
    static auto buscarUsuario(const Lista& usuarios, const QString& nombre, const QString& clave)
        -> std::decay_t<decltype(*std::begin(usuarios))> {
        for (const auto& u : usuarios)
            if (u && nombreCoincide(u->nombre, nombre) && contrasenaCoincide(u->contrasena, clave)) return u;
        return {};
    }

    static VinculoLogin vincularMaquina(const QString& nombreUsuario, const QString& rol,
                                        const QString& ultimaMaquina,
                                        const std::vector<MaquinaParaVinculo>& maquinas);

    // The load error as the offline notice shows it: what went wrong in words a user can
    // act on. Text that carries connection details, names of accounts or a password is
    // replaced by a plain description of the same kind of failure.
    static QString detalleParaUsuario(const QString& error);

    // Width from which the form and the plant picture stand side by side.
    static constexpr int kAnchoLado = 760;

    QCoro::Task<> _cargar();
    QCoro::Task<> _entrar();
    QPushButton* _botonIdiomaLogin(const QString& etiqueta, const QString& codigo);

    // Screen state.
    QString _error;
    bool _cargando = true;
    bool _sinConexion = false;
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
    QLabel* _textoError = nullptr;
    QLabel* _avisoSinConexion = nullptr;
    QLabel* _textoDetalleError = nullptr;
    QPushButton* _botonEntrar = nullptr;
    QPushButton* _botonEn = nullptr;
    QPushButton* _botonEs = nullptr;
    QPushButton* _botonAyuda = nullptr;
    bool _entrando = false;
};
