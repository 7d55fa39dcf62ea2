#pragma once
// Every Qt Widgets header starts here. The core library and the printouts are built with this
// folder in front of Qt's own, so code of theirs that reaches for a widget does not compile.
#error "quarnel_core and quarnel_impresos link no Qt Widgets: this code belongs to a screen or the kit"
