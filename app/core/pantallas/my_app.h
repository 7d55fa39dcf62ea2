#pragma once
// The root of the app: theme, locale, the navigator with its first screen, the notices at the
// foot of the window and the activity hook. It fills the widget it is given.
#include <QWidget>

class Avisos;
class GanchoActividad;
class Navegador;

class MyApp : public QWidget {
    Q_OBJECT
public:
    static inline const QString titulo = QStringLiteral("Corvane Warehouse");

    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    Navegador* navegador() const { return nav_; }
    // What the core tells the user (alAvisar) goes to the notice bar; the root does it when made.
    static void enlazarAvisos();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Navegador* nav_;
    Avisos* avisos_;
    GanchoActividad* gancho_;
};
