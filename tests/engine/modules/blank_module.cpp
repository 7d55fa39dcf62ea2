// An app module that starts and never puts anything in its view.
#include <lumeron/lumeron_c.h>

extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext*) { return 0; }
