/*
 * Finds each content store in the data folder or the program's folder, deciphers it with the
 * passphrase from "qvx.conf", and always hands back a usable store plus a message when something
 * went wrong. The folder override is held in a function-local static that ContentFolder reads, so
 * a test's SetContentFolder changes both where stores are looked for and which "qvx.conf" supplies
 * the passphrase. ReadBoundedCount then lets windows trust counts read from a possibly damaged
 * store.
 */
#include "app/ContentStore.h"

#include <algorithm>

#include "app/ContentSettings.h"
#include "app/Globals.h"
#include "app/MemIniCrypt.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"

namespace {

std::string& ContentFolderSetting()
{
    // Empty means no override; ContentFolder then falls back to ProgramFolder.
    static std::string folder;
    return folder;
}

std::string CannotRead(const std::string& FileName, const char* Reason)
{
    return Format("Obsah souboru „%s“ nelze přečíst: %s"_cp1250, {FileName, Reason});
}

std::string NotFound(const std::string& FileName)
{
    std::string places;
    for (const std::string& folder : ContentFolders())
        places += (places.empty() ? "" : " nebo ") + Utf8ToCp1250(folder);
    return Format("Soubor „%s“ nebyl nalezen. Zkopírujte jej ze své dosavadní instalace do složky %s."_cp1250,
                  {FileName, places});
}

} // namespace

std::string ContentFolder()
{
    const std::string& folder = ContentFolderSetting();
    return folder.empty() ? ProgramFolder() : IncludeTrailingPathDelimiter(folder);
}

void SetContentFolder(const std::string& Folder)
{
    ContentFolderSetting() = Folder;
}

std::vector<std::string> ContentFolders()
{
    std::vector<std::string> folders;
    if (!DataFolder.empty())
        folders.push_back(IncludeTrailingPathDelimiter(DataFolder));
    // When the data folder is the content folder, that folder is listed once.
    if (folders.empty() || folders.front() != ContentFolder())
        folders.push_back(ContentFolder());
    return folders;
}

TContentStore OpenContentStore(const std::string& FileName)
{
    TContentStore result;
    // An empty store is put in first, so Store is non-null on every return path below and failed
    // opens still read defaults.
    result.Store = std::make_unique<TMemIniCrypt>("", "");
    std::string path;
    for (const std::string& folder : ContentFolders())
        if (FileExists(folder + FileName)) {
            path = folder + FileName;
            break;
        }
    if (path.empty()) {
        result.Missing = true;
        result.Error = NotFound(FileName);
        return result;
    }
    // Read from ContentFolder rather than ContentConfigFileName, so a folder set by a test also
    // supplies the passphrase.
    const std::optional<std::string> passphrase = ReadContentPassphrase(ContentFolder() + "qvx.conf");
    if (!passphrase) {
        result.Error = CannotRead(FileName, "v nastavení programu (qvx.conf) chybí heslo obsahu."_cp1250);
        return result;
    }
    const char* damaged = "soubor je poškozen nebo zašifrován jiným heslem."_cp1250;
    try {
        auto store = std::make_unique<TMemIniCrypt>(path, *passphrase);
        // Lines read with another passphrase come out as noise without a single section header.
        if (store->GetStrings().empty() && FileSize(path) > 0) {
            result.Error = CannotRead(FileName, damaged);
            return result;
        }
        result.Store = std::move(store);
    } catch (const Exception&) {
        result.Error = CannotRead(FileName, damaged);
    }
    return result;
}

int32_t ReadBoundedCount(TMemIniCrypt& Store, const std::string& Section, const std::string& Ident)
{
    TStringList sections;
    Store.ReadSections(sections);
    // A stored count of 50 in a store with 12 sections gives 12; a negative count gives 0.
    return std::clamp(Store.ReadInteger(Section, Ident, 0), 0, sections.Count());
}
