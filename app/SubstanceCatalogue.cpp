/*
 * Keeps the catalogue as a global table and data source. CreateSubstanceTable builds both and
 * defines the fields, OpenSubstanceTable binds them to Latky01.db in DataFolder, and the list,
 * search and add functions then move the cursor of that shared table. Create must run before Open,
 * and DataFolder must already be set. An import reads a whole file, splits it into lines and
 * passes each non-blank line through ImportSubstanceLine to AddSubstance.
 */
#include "app/SubstanceCatalogue.h"

#include <array>
#include <vector>

#include "app/Globals.h"
#include "app/MessageDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

std::unique_ptr<TTable> SubstanceTable;
std::unique_ptr<TDataSource> SubstanceDataSource;

namespace {

constexpr int32_t NameSize = 255;
constexpr int32_t CodeSize = 20;
constexpr int32_t NoteSize = 255;
// An import file is a list of lines; anything larger is no such list.
constexpr int64_t MaxImportFileSize = 64 * 1024 * 1024;

// Indexed by TSubstanceKey, so the order must match the enum: skCAS (0) is "CAS" and skNazevLatky
// (5) is "NazevLatky".
const char* const KeyFields[] = {"CAS", "ES", "Index", "RVety", "SVety", "NazevLatky"};

// Keeps at most Size bytes; Cut("abc", 2) gives "ab", and a shorter value comes back whole.
std::string Cut(const std::string& Value, int32_t Size)
{
    return Value.substr(0, static_cast<size_t>(Size));
}

// Reads the field of the current record, so the result depends on where the cursor is.
std::string FieldText(const char* Name)
{
    return SubstanceTable->FieldByName(Name)->AsString();
}

bool IsBlank(const std::string& Line)
{
    return Line.find_first_not_of(" \t") == std::string::npos;
}

// CR, LF and CRLF each end a line, and CRLF counts once. "a\r\n\nb" gives "a", "", "b".
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    // A final line without a break is kept, and a trailing break adds no empty line.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

} // namespace

void DefineSubstanceFields(TFieldDefs& FieldDefs)
{
    FieldDefs.Clear();
    FieldDefs.Add("NazevLatky", ftString, NameSize, true);
    FieldDefs.Add("CAS", ftString, CodeSize);
    FieldDefs.Add("ES", ftString, CodeSize);
    FieldDefs.Add("RVety", ftString, CodeSize);
    FieldDefs.Add("SVety", ftString, CodeSize);
    FieldDefs.Add("Index", ftString, CodeSize);
    FieldDefs.Add("Poznamka", ftString, NoteSize);
}

void CreateSubstanceTable()
{
    // With a null owner, the unique_ptrs are the only owners.
    SubstanceTable = std::make_unique<TTable>(nullptr);
    SubstanceDataSource = std::make_unique<TDataSource>(nullptr);
    SubstanceDataSource->SetDataSet(SubstanceTable.get());
    DefineSubstanceFields(SubstanceTable->FieldDefs());
}

void OpenSubstanceTable()
{
    const std::string fileName = DataFolder + "/Latky01.db";
    SubstanceTable->SetTableName(fileName);
    if (!FileExists(fileName))
        SubstanceTable->CreateTable();
    SubstanceTable->Open();
}

void CloseSubstanceTable()
{
    // The data source is released before the table it points to.
    if (SubstanceTable)
        SubstanceTable->Close();
    SubstanceDataSource.reset();
    SubstanceTable.reset();
}

bool SubstanceCatalogueOpen()
{
    return SubstanceTable && SubstanceTable->Active();
}

void ListSubstanceNames(TStrings& Strings)
{
    if (!SubstanceCatalogueOpen())
        return;
    Strings.BeginUpdate();
    Strings.Clear();
    // Bound controls don't follow the cursor during the walk. The catch restores both states
    // before rethrowing, and the cursor ends at Eof.
    SubstanceTable->DisableControls();
    try {
        for (SubstanceTable->First(); !SubstanceTable->Eof(); SubstanceTable->Next())
            Strings.Add(FieldText("NazevLatky"));
    } catch (...) {
        SubstanceTable->EnableControls();
        Strings.EndUpdate();
        throw;
    }
    SubstanceTable->EnableControls();
    Strings.EndUpdate();
}

bool FindSubstance(int32_t Kind, const std::string& Value, std::string& Name)
{
    Name.clear();
    // The range check guards the KeyFields index. A bad Kind or a closed catalogue shows the
    // not-found message like a failed search.
    if (Kind >= skCAS && Kind <= skNazevLatky && SubstanceCatalogueOpen() &&
        SubstanceTable->Locate(KeyFields[Kind], Value, TLocateOptions{})) {
        Name = FieldText("NazevLatky");
        return true;
    }
    ShowMessageDialog("Položka \""_cp1250 + Value +
                          "\" nenalezena\rZkontrolujte zapsané hodnoty nebo zvolte jiný typ označení"_cp1250,
                      mkInformation, TMsgDlgButtons{mbOK}, 300);
    return false;
}

void AddSubstance(const std::string& Name, const std::string& CAS, const std::string& ES,
                  const std::string& Index, const std::string& Note, const std::string& RPhrases,
                  const std::string& SPhrases)
{
    // The values are cut before comparing, so an over-long value matches the form in which it is
    // stored.
    const std::string name = Cut(Name, NameSize);
    const std::string cas = Cut(CAS, CodeSize);
    const std::string es = Cut(ES, CodeSize);
    const std::string index = Cut(Index, CodeSize);
    // Every record of the name is compared, so that importing a file again adds nothing even when
    // it lists one name with several identifiers.
    if (!name.empty()) {
        // A full scan for each added record, so importing n lines walks the table n times, and the
        // cursor is moved.
        for (SubstanceTable->First(); !SubstanceTable->Eof(); SubstanceTable->Next())
            if (FieldText("NazevLatky") == name && FieldText("CAS") == cas && FieldText("ES") == es &&
                FieldText("Index") == index)
                return;
    }
    SubstanceTable->Append();
    try {
        SubstanceTable->FieldByName("NazevLatky")->SetAsString(name);
        SubstanceTable->FieldByName("CAS")->SetAsString(cas);
        SubstanceTable->FieldByName("ES")->SetAsString(es);
        SubstanceTable->FieldByName("Index")->SetAsString(index);
        SubstanceTable->FieldByName("Poznamka")->SetAsString(Cut(Note, NoteSize));
        SubstanceTable->FieldByName("RVety")->SetAsString(Cut(RPhrases, CodeSize));
        SubstanceTable->FieldByName("SVety")->SetAsString(Cut(SPhrases, CodeSize));
        SubstanceTable->Post();
    } catch (...) {
        // Cancelling drops the half-filled appended record so the table does not stay in insert
        // state.
        SubstanceTable->Cancel();
        throw;
    }
}

void ImportSubstanceLine(const std::string& Line)
{
    std::array<std::string, 7> columns;
    size_t start = 0;
    // The columns follow AddSubstance's parameter order. "A\tB" fills columns 0 and 1 and leaves
    // the rest empty; after a trailing tab, start equals the size and the next column is "".
    for (size_t column = 0; column < columns.size() && start <= Line.size(); ++column) {
        const size_t tab = Line.find('\t', start);
        columns[column] = Line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    AddSubstance(columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6]);
}

int32_t ImportSubstanceFile(const std::string& FileName)
{
    std::string bytes;
    // Any result other than Loaded, including a file over 64 MiB, raises the open error.
    if (ReadWholeFile(FileName, MaxImportFileSize, bytes) != TFileReadResult::Loaded)
        throw EFOpenError(Format(ResourceStrings::SFOpenError, {FileName}));
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // Only a file with the mark is converted; any other file is taken as cp1250 bytes unchanged.
    if (bytes.starts_with(ByteOrderMark))
        bytes = Utf8ToCp1250(std::string_view(bytes).substr(ByteOrderMark.size()));
    int32_t imported = 0;
    for (const std::string& line : SplitLines(bytes)) {
        if (IsBlank(line))
            continue;
        ImportSubstanceLine(line);
        // This counts every non-blank line that was processed, including duplicates AddSubstance
        // skipped.
        ++imported;
    }
    return imported;
}
