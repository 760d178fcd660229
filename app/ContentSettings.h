#pragma once

#include <optional>
#include <string>

// Settings of the content stores that ship beside the program (glossary, page help, fire-load values,
// hazardous substances). They live in the program's own configuration file, not in the code.

// "qvx.conf" in the program's folder.
std::string ContentConfigFileName();

// The passphrase of the content stores: key "Passphrase" of section "[Content]", written in UTF-8 and
// given in code page 1250. Empty when the file or the setting is missing or cannot be read, or holds
// text that is not UTF-8 or has no code page 1250 form; the content windows then report that their
// content cannot be read. The value is a secret: callers never log or show it.
std::optional<std::string> ReadContentPassphrase(const std::string& ConfigFileName);
std::optional<std::string> ContentPassphrase();
