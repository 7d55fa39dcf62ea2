#pragma once
// Notices: short messages at the foot of the window. They belong to the root, not to a
// screen, so a notice stays when the screen that gave it is replaced. A new notice takes the
// place of the one shown.
#include <QFrame>
#include <QPointer>

class QLabel;

class Avisos : public QFrame {
    Q_OBJECT
public:
    enum class Tono { Normal, Error };
    static constexpr int duracionMs = 4000;

    // An overlay over raiz, kept at its foot.
    explicit Avisos(QWidget* raiz);
    ~Avisos() override;

    // Shows texto on the root's notice bar (there is none before the root exists; the text is
    // still remembered as the last one).
    static void mostrar(const QString& texto, Tono tono = Tono::Normal, int ms = duracionMs);
    // What is shown now ("" when nothing), and the last notice given.
    static QString actual();
    static QString ultimo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void poner(const QString& texto, Tono tono, int ms);
    void quitar();
    void colocar();

    QLabel* texto_;
    quint64 turno_ = 0;
};
