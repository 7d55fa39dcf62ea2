#pragma once
// The main window: hosts the engine's view in its client area and owns the view controller
// for as long as the window lives.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <lumeron/lumeron_c.h>
#include <memory>

class LumeronWindow : public QWidget {
public:
    // Takes ownership of the project.
    explicit LumeronWindow(LumeronProjectRef project);
    ~LumeronWindow() override;

    // Creates the view controller at the client area's size, registers the native services,
    // embeds the view and shows the window once the engine has drawn its first frame.
    // False, with error(), when the engine or its view cannot be created.
    bool open(const QString& title, QPoint origin, QSize size);
    QString error() const { return error_; }
    LumeronViewControllerRef viewController() const { return controller_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void releaseController();
    static void reveal(void* window);

    class WhileModal;

    LumeronProjectRef project_;
    std::unique_ptr<WhileModal> whileModal_;
    LumeronViewControllerRef controller_ = nullptr;
    QString error_;
};
