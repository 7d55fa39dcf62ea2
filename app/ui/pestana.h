#pragma once
// A tab page that shows the store's lists: made once with its screen and kept. Its screen tells it
// of every change of the lists (cambiaron); shown, it brings itself up to date at once, in place;
// hidden, it marks itself stale and catches up when it is shown again. So what it shows is always
// what a page made afresh would show, at the cost of what changed.
#include <QWidget>

namespace ui {

class Pestana : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The lists changed.
    void cambiaron();
    // The lists changed, told to every tab of the screen (what the screen does after a store
    // change; a flow that changed the lists itself does it when it ends).
    static void cambiaronEn(QWidget* pantalla);
    // Changes came while it was hidden.
    bool pendiente() const { return pendiente_; }
    // Brings what it shows up to date with the lists (pages that show none do nothing).
    virtual void refrescar() {}

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pendiente_ = true;
};

}  // namespace ui
