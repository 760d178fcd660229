#pragma once

// The set template lives with the base layer; this name stays for the window layer's includes.
#include "platform/base/EnumSet.h"
