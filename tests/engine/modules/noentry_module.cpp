// An app module without the entry: the engine must refuse it.
extern "C" __attribute__((visibility("default"))) int some_other_function() { return 42; }
