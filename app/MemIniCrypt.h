#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MemIniCipher.h"
#include "platform/base/IniFile.h"

class TStream;
class TStrings;

// An INI store held in memory: ordered sections of raw lines, filled from a file or a stream and
// written only to a stream. With a passphrase every line of the file or stream form is enciphered on
// its own; with an empty one that form is plain INI text (code page 1250, CR LF).
//
// Names compare without case (code page 1250) and are never trimmed; sections may repeat, and every
// lookup finds the first of them.
class TMemIniCrypt : public TCustomIniFile {
public:
    // Loads FileName when it names an existing file; the passphrase is kept for loading and saving.
    TMemIniCrypt(const std::string& FileName, const std::string& Passphrase);
    ~TMemIniCrypt() override;
    TMemIniCrypt(const TMemIniCrypt&) = delete;
    TMemIniCrypt& operator=(const TMemIniCrypt&) = delete;

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& DefaultValue) override;
    // Raises EIniFileException for a section, key or value that could not be read back as written:
    // CR or LF anywhere, or a key holding "=" or starting with "[" or ";".
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    void ReadSection(const std::string& Section, TStrings& Strings) override;
    void ReadSections(TStrings& Strings) override;
    void ReadSectionValues(const std::string& Section, TStrings& Strings) override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    // The store never writes its file: raises EInvalidOperation rather than pretend it saved.
    void UpdateFile() override;

    // Reloads from the file; a missing file (or an empty file name) leaves the store empty.
    void LoadValues();
    // Reads the whole stream from its start; an empty stream leaves the store as it was. A line that
    // is not Base64 raises EConvertError and leaves the store as it was.
    void LoadFromStream(TStream& Stream);
    // Writes the file form at the stream's position, each line ending in CR LF.
    void SaveToStream(TStream& Stream);
    void Clear();
    // Appends an empty section (even when one of that name exists) and returns its lines.
    std::vector<std::string>& AddSection(const std::string& Name);

    // The plain lines: "[name]", the section's lines, an empty line, for every section in order.
    std::vector<std::string> GetStrings() const;
    // Replaces the store with the sections of plain lines; ";" lines, empty lines and lines before
    // the first header are dropped.
    void SetStrings(const std::vector<std::string>& Lines);

    // The file or stream form of plain lines and back (unchanged with an empty passphrase).
    std::vector<std::string> EncryptLines(const std::vector<std::string>& Lines) const;
    std::vector<std::string> DecryptLines(const std::vector<std::string>& Lines) const;

private:
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines;
    };

    // Each line through the cipher; the lines as they are without a passphrase.
    using TLineCipher = std::string (*)(std::string_view Passphrase, std::string_view Line);
    std::vector<std::string> CipherLines(const std::vector<std::string>& Lines, TLineCipher Cipher) const;
    TSection* FindSection(const std::string& Name);
    void LoadText(std::string_view Text);

    std::vector<std::unique_ptr<TSection>> FSections;
    std::string FPassphrase;
};
