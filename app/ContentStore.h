#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemIniCrypt;

// The enciphered content stores (glossary, page help, fire-load values, hazardous substances): the
// users' own files from their installations, opened with the passphrase of the program's "qvx.conf"
// and never written. Each is looked for in the data folder first, then in the program's folder.

// The program's folder as the stores see it (with "qvx.conf" in it): the real one unless a test set
// another; empty returns to the real one.
std::string ContentFolder();
void SetContentFolder(const std::string& Folder);
// Where a store is looked for, in order: the data folder (when the program has one), then ContentFolder.
std::vector<std::string> ContentFolders();

// One opened store. A store in neither folder gives an empty store (every read its default) with
// Missing set and Error saying which file is missing and where it goes; a store that cannot be read
// (no passphrase setting, a damaged file or another passphrase) gives an empty store and Error, a
// message naming the file. The windows show Error.
struct TContentStore {
    std::unique_ptr<TMemIniCrypt> Store;
    bool Missing = false;
    std::string Error;
};

TContentStore OpenContentStore(const std::string& FileName);

// A count the store gives (key Ident of Section, default 0), never more than the store has sections:
// a damaged count cannot make a window read or list more than is there.
int32_t ReadBoundedCount(TMemIniCrypt& Store, const std::string& Section, const std::string& Ident);
