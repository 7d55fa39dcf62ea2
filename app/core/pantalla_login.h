#pragma once
#include <QWidget>

// The sign-in screen (an empty page until sign-in is built).
class PantallaLogin : public QWidget {
    Q_OBJECT
public:
    explicit PantallaLogin(QWidget* parent = nullptr);
};
