// A screen that names the database layer between angle brackets.
#include <docstore/docstore.h>
