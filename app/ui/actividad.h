#pragma once
// The activity hook: every pointer-down anywhere in the application (screens and dialogs)
// tells the session the user is still there. The event is only looked at, never consumed or
// changed. Key presses, pointer moves and wheel turns do not count.
#include <QObject>
#include <functional>

class GanchoActividad : public QObject {
    Q_OBJECT
public:
    explicit GanchoActividad(QObject* parent = nullptr);
    ~GanchoActividad() override;

    // Pointer-downs seen since the start (each once, however far it travels up the widgets).
    static quint64 pulsaciones();
    // Also called on every pointer-down, after the session's touch (tests); {} removes it.
    static void setAlTocar(std::function<void()> fn);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    quint64 ultimaMarca_ = 0;
    bool hayUltima_ = false;
};
