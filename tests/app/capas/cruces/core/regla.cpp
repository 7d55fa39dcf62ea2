// A rule that names a widget of the kit between angle brackets.
#include <ui/dialogo.h>
