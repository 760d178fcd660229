#include "app/ContentSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/IniFile.h"

std::string ContentConfigFileName()
{
    return ProgramFolder() + "qvx.conf";
}

std::optional<std::string> ReadContentPassphrase(const std::string& ConfigFileName)
{
    if (!FileExists(ConfigFileName))
        return std::nullopt;
    std::string passphrase;
    try {
        TIniFile config(ConfigFileName);
        passphrase = config.ReadString("Content", "Passphrase", "");
    } catch (const Exception&) {
        // An unreadable file counts as a missing setting.
        return std::nullopt;
    }
    // An empty passphrase would read the enciphered stores as plain text, that is as nothing.
    if (passphrase.empty())
        return std::nullopt;
    // The file is UTF-8 like any file edited on this system; the cipher takes the code page 1250
    // bytes. A "?" in place of a character would make a wrong key, so such a setting counts as
    // missing.
    return Utf8ToCp1250Exact(passphrase);
}

std::optional<std::string> ContentPassphrase()
{
    return ReadContentPassphrase(ContentConfigFileName());
}
