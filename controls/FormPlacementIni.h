#pragma once

#include <cstdint>
#include <string>

class TComponent;
class TCustomIniFile;
class TStrings;

// Where stored window settings go by default, and the reads and writes of those settings on either
// kind of storage (the settings store seen as an INI file, or an INI file). A null storage reads
// every default and writes nothing.

// The section of a component: a form's class name; a control's parent form class name followed
// by its name (or, without a parent form, its parent's name and its name); another component's
// name, as "Form class.Name" when its owner is a form.
std::string DefaultComponentSection(TComponent* Component);
// The program's own INI file in the configuration folder ("qvx.ini").
std::string DefaultIniFileName();
// "Software\" and the program file's name without extension.
std::string DefaultRegistryKey();

std::string IniReadString(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                          const std::string& Default);
// A value that begins and ends with the same quote (double or single) gets one more pair of double
// quotes in an INI file, whose reader strips one pair; so it reads back unchanged.
void IniWriteString(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                    const std::string& Value);
int32_t IniReadInteger(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                       int32_t Default);
void IniWriteInteger(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                     int32_t Value);
void IniReadSection(TCustomIniFile* IniFile, const std::string& Section, TStrings& Idents);
void IniEraseSection(TCustomIniFile* IniFile, const std::string& Section);
void IniDeleteKey(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident);
