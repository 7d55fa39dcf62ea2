#pragma once
// Every Qt Print Support header starts here; see QtWidgets/qtwidgetsglobal.h beside it.
#error "quarnel_core and quarnel_impresos link no Qt Print Support: printing belongs to a screen"
