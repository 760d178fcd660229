// Must not compile: the Greek letter has no byte in code page 1250.
#include "platform/base/Cp1250Literal.h"
const char* Text = "Úhel α"_cp1250;
