#include "core/pantalla_login.h"

PantallaLogin::PantallaLogin(QWidget* parent) : QWidget(parent) { setObjectName("PantallaLogin"); }
