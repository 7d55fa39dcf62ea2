#pragma once
// The activity hook: every pointer-down anywhere in the application (screens and dialogs) runs
// the action it was given (the root gives the session's touch). The event is only looked at,
// never consumed or changed. Key presses, pointer moves and wheel turns do not count.
#include <QObject>
#include <functional>

class GanchoActividad : public QObject {
    Q_OBJECT
public:
    GanchoActividad(std::function<void()> alPulsar, QObject* parent = nullptr);
    ~GanchoActividad() override;

    // Pointer-downs seen since the start (each once, however far it travels up the widgets).
    static quint64 pulsaciones();
    // Also called on every pointer-down, after the hook's action (tests); {} removes it.
    static void setAlTocar(std::function<void()> fn);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<void()> alPulsar_;
    quint64 ultimaMarca_ = 0;
    bool hayUltima_ = false;
};
