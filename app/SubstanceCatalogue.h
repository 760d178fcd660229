#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TDataSource;
class TFieldDefs;
class TStrings;
class TTable;

// The user's catalogue of hazardous substances: the Paradox table "Latky01.db" in the data folder
// with the fields NazevLatky (255, required), CAS, ES, RVety, SVety, Index (20 each) and Poznamka
// (255). It feeds the wizard's name lists and answers its searches by identifier.

// The table and its data source while the catalogue is open (both null while it is closed).
extern std::unique_ptr<TTable> SubstanceTable;
extern std::unique_ptr<TDataSource> SubstanceDataSource;

// What FindSubstance searches by.
enum TSubstanceKey { skCAS, skES, skIndex, skRVety, skSVety, skNazevLatky };

void DefineSubstanceFields(TFieldDefs& FieldDefs);
// Makes the table and its data source with the field definitions.
void CreateSubstanceTable();
// Opens DataFolder/Latky01.db, creating it empty when it does not exist.
void OpenSubstanceTable();
void CloseSubstanceTable();
bool SubstanceCatalogueOpen();

// The names of all substances in table order (Strings is left alone while the catalogue is closed).
void ListSubstanceNames(TStrings& Strings);
// Makes the first record whose field equals Value exactly (letter case counts) current and gives its
// name. Not found: Name is empty and the message box says so. Returns whether it was found.
bool FindSubstance(int32_t Kind, const std::string& Value, std::string& Name);
// Appends a record unless one of this name already has these CAS, ES and Index (all cut to their
// field sizes first, as they would be stored). A record without a name is refused by the table.
void AddSubstance(const std::string& Name, const std::string& CAS, const std::string& ES,
                  const std::string& Index, const std::string& Note, const std::string& RPhrases,
                  const std::string& SPhrases);
// One line of an import file: up to seven TAB-separated columns in the order NazevLatky, CAS, ES,
// Index, Poznamka, RVety, SVety; missing columns are empty and further ones ignored.
void ImportSubstanceLine(const std::string& Line);
// Imports a whole "*.nl" file: code page 1250, or UTF-8 when it starts with the byte-order mark;
// blank lines are skipped. An error (a line without a name) ends the import at that line and is
// raised; the lines before it stay imported. Returns the number of lines imported.
int32_t ImportSubstanceFile(const std::string& FileName);
