#pragma once

#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"

class TStrings;

// An INI store: sections of name=value pairs, with typed reads and writes on top of the string ones.
// Integers read decimal or "$"/"0x" hexadecimal; Booleans are written "1"/"0" and read as integers
// (non-zero is true); floats are written and read with the comma as decimal separator.
class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
    virtual ~TCustomIniFile() = default;

    const std::string& FileName() const { return FFileName; }

    virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& DefaultValue) = 0;
    virtual void WriteString(const std::string& Section, const std::string& Ident,
                             const std::string& Value) = 0;
    // Fills strings with the key names of a section / the section names / the "name=value" lines.
    virtual void ReadSection(const std::string& Section, TStrings& Strings) = 0;
    virtual void ReadSections(TStrings& Strings) = 0;
    virtual void ReadSectionValues(const std::string& Section, TStrings& Strings) = 0;
    virtual void EraseSection(const std::string& Section) = 0;
    virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
    virtual void UpdateFile() = 0;

    virtual int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t DefaultValue);
    virtual void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
    virtual bool ReadBool(const std::string& Section, const std::string& Ident, bool DefaultValue);
    virtual void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    virtual double ReadFloat(const std::string& Section, const std::string& Ident, double DefaultValue);
    virtual void WriteFloat(const std::string& Section, const std::string& Ident, double Value);
    // Dates "d.M.yyyy", times "H:mm:ss", both with a blank between; a text that does not read gives
    // the default.
    virtual TDateTime ReadDate(const std::string& Section, const std::string& Ident, TDateTime DefaultValue);
    virtual TDateTime ReadDateTime(const std::string& Section, const std::string& Ident,
                                   TDateTime DefaultValue);
    virtual TDateTime ReadTime(const std::string& Section, const std::string& Ident, TDateTime DefaultValue);
    virtual void WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value);
    virtual void WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value);
    virtual void WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value);

    virtual bool SectionExists(const std::string& Section);
    virtual bool ValueExists(const std::string& Section, const std::string& Ident);

private:
    std::string FFileName;
};

// An INI file on disk with the profile-file rules: sections and keys compared without case, one pair
// of surrounding quotes stripped on read, new keys appended to their section, existing keys replaced
// in place, no caching (every call reads or writes the file), code page 1250 bytes. Keys and values
// holding CR or LF are refused (EIniFileException). Writes go through a temporary file renamed into
// place, so a failed write leaves the old file whole.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(std::string FileName);

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& DefaultValue) override;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
    void ReadSection(const std::string& Section, TStrings& Strings) override;
    void ReadSections(TStrings& Strings) override;
    void ReadSectionValues(const std::string& Section, TStrings& Strings) override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    void UpdateFile() override;
    // A section exists by its header, even without keys.
    bool SectionExists(const std::string& Section) override;
    bool ValueExists(const std::string& Section, const std::string& Ident) override;
};
