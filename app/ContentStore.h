#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TMemIniCrypt;

// The enciphered content stores that ship beside the program (glossary, page help, fire-load
// values, hazardous substances), opened with the passphrase of "qvx.conf" in the same folder and
// never written.

// The folder of the stores and of "qvx.conf": the program's folder unless a test set another.
std::string ContentFolder();
// Tests point the reference windows at their own sample stores; empty returns to the program's folder.
void SetContentFolder(const std::string& Folder);

// One opened store. A missing file gives an empty store (every read its default) with Missing set;
// a store that cannot be read (no passphrase setting, a damaged file or another passphrase) gives an
// empty store and Error, a message naming the file, for the window to show.
struct TContentStore {
    std::unique_ptr<TMemIniCrypt> Store;
    bool Missing = false;
    std::string Error;
};

TContentStore OpenContentStore(const std::string& FileName);

// A count the store gives (key Ident of Section, default 0), never more than the store has sections:
// a damaged count cannot make a window read or list more than is there.
int32_t ReadBoundedCount(TMemIniCrypt& Store, const std::string& Section, const std::string& Ident);
