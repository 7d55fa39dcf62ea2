#pragma once
// The administrator confirmation asked before every deletion: any administrator of the user
// list may confirm, not only the one signed in.
#include <QCoro/QCoroTask>

class QWidget;

// True once an administrator's name and password were confirmed; false when cancelled or
// closed. A wrong pair shows the error line and the dialog stays open for another try.
QCoro::Task<bool> pedirCredencialAdmin(QWidget* contexto);
