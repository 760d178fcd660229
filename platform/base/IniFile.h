#pragma once

#include <cstdint>
#include <string>

class TStrings;

// An INI store: sections of name=value pairs, with typed reads and writes on top of the string ones.
// Integers read decimal or "$"/"0x" hexadecimal; Booleans are written "1"/"0" and read as integers
// (non-zero is true); floats are written and read with the comma as decimal separator.
class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;

    const std::string& FileName() const { return FFileName; }

    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& defaultValue) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) = 0;
    // Fills strings with the key names of a section / the section names / the "name=value" lines.
    virtual void ReadSection(const std::string& section, TStrings& strings) = 0;
    virtual void ReadSections(TStrings& strings) = 0;
    virtual void ReadSectionValues(const std::string& section, TStrings& strings) = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual void UpdateFile() = 0;

    virtual int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue);
    virtual void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    virtual bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
    virtual void WriteBool(const std::string& section, const std::string& ident, bool value);
    virtual double ReadFloat(const std::string& section, const std::string& ident, double defaultValue);
    virtual void WriteFloat(const std::string& section, const std::string& ident, double value);

    virtual bool SectionExists(const std::string& section);
    virtual bool ValueExists(const std::string& section, const std::string& ident);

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
    explicit TIniFile(std::string fileName);

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void ReadSection(const std::string& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const std::string& section, TStrings& strings) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    void UpdateFile() override;
    // A section exists by its header, even without keys.
    bool SectionExists(const std::string& section) override;
    bool ValueExists(const std::string& section, const std::string& ident) override;
};
