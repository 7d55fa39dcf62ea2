#pragma once
// Every Qt Gui header starts here. The widget-free core library is built with this folder in
// front of Qt's own, so a rule or record that reaches for Gui does not compile.
#error "quarnel_core links no Qt Gui: this code belongs to a screen, the kit or a printout, not to the core library"
