// Must compile: every character has a byte in code page 1250.
#include "platform/base/Cp1250Literal.h"
const char* Text = "Úhel ß, „uvozovky“ – 20 €"_cp1250;
