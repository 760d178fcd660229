/*
 * Both start empty until something assigns them.
 */
#include "app/Globals.h"

std::string DataFolder;
std::string VersionText;
