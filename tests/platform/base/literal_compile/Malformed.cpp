// Must not compile: a UTF-8 lead byte without its continuation.
#include "platform/base/Cp1250Literal.h"
const char* Text = "Chyba \xC3"_cp1250;
