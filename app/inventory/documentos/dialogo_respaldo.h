#pragma once
// The backup dialog: the whole CSV text in a read-only, selectable monospace view that
// scrolls through megabytes, and one button to close it.
#include "ui/dialogo.h"

class QPlainTextEdit;

class DialogoRespaldo : public ui::Dialogo<bool> {
    Q_OBJECT
public:
    DialogoRespaldo(const QString& texto, QWidget* parent = nullptr);
    QPlainTextEdit* vista() const { return vista_; }

private:
    QPlainTextEdit* vista_;
};
