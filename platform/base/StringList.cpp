/*
 * Implements a list of strings with attached object pointers: TStrings builds editing, searching,
 * name=value access, line text and delimited text on a few virtual primitives, and TStringList
 * stores the items in a vector with optional sorting, duplicate handling and change events.
 * Composite edits run inside a TUpdateScope; BeginUpdate and EndUpdate count nesting and call
 * SetUpdateState only at the outermost level, where TStringList fires OnChanging and OnChange. A
 * sorted list keeps its order by AddObject inserting where Find points, while Put, Insert,
 * Exchange and Move raise there.
 */
#include "platform/base/StringList.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/List.h"
#include "platform/base/StableSort.h"
#include "platform/base/Stream.h"
#include "platform/base/UpdateScope.h"

#include <algorithm>

namespace {

const char* const LineBreak = "\r\n";

// Replaces exactly two characters at the first match, which fits the %d and %s placeholders used
// here.
std::string WithText(const char* Message, const char* Placeholder, std::string_view Value)
{
    std::string text(Message);
    const auto at = text.find(Placeholder);
    if (at != std::string::npos)
        text.replace(at, 2, Value);
    return text;
}

// Control characters and the space: they end an unquoted item and make a written one quoted.
bool IsBlank(char C)
{
    // The unsigned cast keeps bytes above 0x7F out of the blanks, so they stay inside unquoted
    // items.
    return static_cast<unsigned char>(C) <= ' ';
}

} // namespace

// ---- TStrings ----

void TStrings::Error(const char* Message, int32_t Data)
{
    throw EStringListError(WithText(Message, "%d", std::to_string(Data)));
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const
{
    return AnsiCompareText(S1, S2);
}

void TStrings::Put(int32_t Index, const std::string& S)
{
    TUpdateScope update(*this);
    // Replacing a line as Delete plus InsertObject keeps its object; the update scope groups the
    // pair as one change.
    TObjectPtr object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

void TStrings::InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

int32_t TStrings::Add(const std::string& S)
{
    const int32_t result = GetCount();
    Insert(result, S);
    return result;
}

int32_t TStrings::AddObject(const std::string& S, TObjectPtr AObject)
{
    const int32_t result = Add(S);
    PutObject(result, AObject);
    return result;
}

void TStrings::AddStrings(const TStrings& Strings)
{
    TUpdateScope update(*this);
    // Counted once, so that adding a list to itself doubles it.
    const int32_t count = Strings.GetCount();
    for (int32_t i = 0; i < count; ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
}

void TStrings::Assign(const TStrings& Source)
{
    // Clearing first would lose the lines when a list is assigned to itself.
    if (&Source == this)
        return;
    TUpdateScope update(*this);
    Clear();
    // The separators and quote character travel with the lines, so the copy writes the same
    // delimited text as the source.
    FNameValueSeparator = Source.FNameValueSeparator;
    FDelimiter = Source.FDelimiter;
    FQuoteChar = Source.FQuoteChar;
    AddStrings(Source);
}

bool TStrings::Equals(const TStrings& Strings) const
{
    const int32_t count = GetCount();
    if (count != Strings.GetCount())
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (Get(i) != Strings.Get(i))
            return false;
    return true;
}

void TStrings::Exchange(int32_t Index1, int32_t Index2)
{
    // Both lines are read before anything changes, so a bad index leaves the list as it was.
    const std::string string1 = Get(Index1);
    const TObjectPtr object1 = GetObject(Index1);
    const std::string string2 = Get(Index2);
    const TObjectPtr object2 = GetObject(Index2);
    TUpdateScope update(*this);
    Put(Index1, string2);
    PutObject(Index1, object2);
    Put(Index2, string1);
    PutObject(Index2, object1);
}

void TStrings::Move(int32_t CurIndex, int32_t NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    // Checked before the line is taken out, so that a bad target does not lose it.
    const std::string string = Get(CurIndex);
    const TObjectPtr object = GetObject(CurIndex);
    if (NewIndex < 0 || NewIndex >= GetCount())
        Error(ResourceStrings::SListIndexError, NewIndex);
    TUpdateScope update(*this);
    // NewIndex counts in the list after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    Delete(CurIndex);
    InsertObject(NewIndex, string, object);
}

int32_t TStrings::IndexOf(const std::string& S) const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int32_t TStrings::IndexOfObject(TObjectPtr AObject) const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

int32_t TStrings::IndexOfName(const std::string& Name) const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const std::string line = Get(i);
        // The name ends at the first separator, so in a=b=c the name is a and the value b=c; a
        // line without a separator has no name.
        const auto separator = line.find(FNameValueSeparator);
        if (separator != std::string::npos && CompareStrings(line.substr(0, separator), Name) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::Names(int32_t Index) const
{
    const std::string line = Get(Index);
    const auto separator = line.find(FNameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(0, separator);
}

std::string TStrings::Values(const std::string& Name) const
{
    const int32_t index = IndexOfName(Name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

std::string TStrings::ValueFromIndex(int32_t Index) const
{
    if (Index < 0)
        return {};
    const std::string line = Get(Index);
    const auto separator = line.find(FNameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(separator + 1);
}

void TStrings::SetValue(const std::string& Name, const std::string& Value)
{
    const int32_t index = IndexOfName(Name);
    // An empty value removes the named line rather than storing name=; an absent name with an
    // empty value changes nothing.
    if (!Value.empty()) {
        std::string line = Name + FNameValueSeparator + Value;
        // A new line is added whole: adding an empty line to fill in later would leave it behind
        // in a sorted list, which refuses the fill-in.
        if (index < 0)
            Add(line);
        else
            Put(index, line);
    } else if (index >= 0) {
        Delete(index);
    }
}

std::string TStrings::Text() const
{
    std::string result;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        result += Get(i);
        // Every line, the last included, ends with CR LF.
        result += LineBreak;
    }
    return result;
}

void TStrings::SetText(std::string_view Value)
{
    TUpdateScope update(*this);
    Clear();
    size_t at = 0;
    const size_t size = Value.size();
    while (at < size) {
        const size_t start = at;
        // CR, LF or CR LF each end one line, so a CR CR LF b gives a, an empty line and b; a final
        // break adds no empty line and empty text gives no lines.
        while (at < size && Value[at] != '\r' && Value[at] != '\n')
            ++at;
        Add(std::string(Value.substr(start, at - start)));
        if (at < size && Value[at] == '\r')
            ++at;
        if (at < size && Value[at] == '\n')
            ++at;
    }
}

std::string TStrings::DelimitedTextWith(char delimiter, char Quote) const
{
    const int32_t count = GetCount();
    // A lone empty line is written as two quotes, which reads back as one empty item; an empty
    // list gives empty text, which reads back as no items.
    if (count == 1 && Get(0).empty())
        return std::string(2, Quote);
    std::string result;
    for (int32_t i = 0; i < count; ++i) {
        const std::string line = Get(i);
        // An item is quoted when it holds a blank, the quote or the delimiter, since any of those
        // would split or end it on reading.
        const bool quoted = std::any_of(line.begin(), line.end(),
                                        [&](char C) { return IsBlank(C) || C == Quote || C == delimiter; });
        if (i > 0)
            result += delimiter;
        if (!quoted) {
            result += line;
            continue;
        }
        result += Quote;
        for (char c : line) {
            // Inner quotes are doubled: a"b becomes "a""b".
            if (c == Quote)
                result += Quote;
            result += c;
        }
        result += Quote;
    }
    return result;
}

void TStrings::SetDelimitedTextWith(std::string_view Value, char Delimiter, char Quote)
{
    TUpdateScope update(*this);
    Clear();
    const size_t size = Value.size();
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < size && IsBlank(Value[at]))
            ++at;
    };
    skipBlanks();
    while (at < size) {
        std::string item;
        if (Value[at] == Quote) {
            // Doubled quotes stand for one; an unclosed quote runs to the end of the text.
            ++at;
            while (at < size) {
                if (Value[at] == Quote) {
                    if (at + 1 < size && Value[at + 1] == Quote) {
                        item += Quote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += Value[at++];
            }
        } else {
            const size_t start = at;
            // An unquoted item stops at any blank as well as at the delimiter, so a b reads as two
            // items, a and b, with no delimiter between them.
            while (at < size && !IsBlank(Value[at]) && Value[at] != Delimiter)
                ++at;
            item.assign(Value.substr(start, at - start));
        }
        Add(item);
        skipBlanks();
        if (at < size && Value[at] == Delimiter) {
            // A delimiter that ends the text still separates an empty last item.
            if (at + 1 == size)
                Add(std::string());
            ++at;
            skipBlanks();
        }
    }
}

std::string TStrings::DelimitedText() const
{
    return DelimitedTextWith(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(std::string_view Value)
{
    SetDelimitedTextWith(Value, FDelimiter, FQuoteChar);
}

std::string TStrings::CommaText() const
{
    return DelimitedTextWith(',', '"');
}

void TStrings::SetCommaText(std::string_view Value)
{
    SetDelimitedTextWith(Value, ',', '"');
}

void TStrings::BeginUpdate()
{
    // Only the outermost BeginUpdate calls SetUpdateState, and it does so before the count rises;
    // nested calls only count.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // An EndUpdate without its BeginUpdate must not leave the count negative and events silenced.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    // Only the EndUpdate that brings the count back to 0 calls SetUpdateState(false).
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& Stream)
{
    TUpdateScope update(*this);
    std::string bytes;
    // Reads from the stream's current position in 64 KiB stack chunks until Read returns 0, then
    // parses the whole text at once through SetText.
    char buffer[65536];
    for (;;) {
        const int32_t read = Stream.Read(buffer, static_cast<int32_t>(sizeof buffer));
        if (read <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(read));
    }
    SetText(bytes);
}

void TStrings::SaveToStream(TStream& Stream) const
{
    Stream.WriteString(Text());
}

void TStrings::LoadFromFile(const std::string& FileName)
{
    // LoadFileBytes refuses a file above MaxLoadFileSize before anything is read, so the list is
    // left unchanged then.
    TMemoryStream stream(LoadFileBytes(FileName, MaxLoadFileSize));
    LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& FileName) const
{
    // The text goes through AtomicWriteFile; a false result becomes EFCreateError naming the file.
    if (!AtomicWriteFile(FileName, Text()))
        throw EFCreateError(WithText(ResourceStrings::SFCreateError, "%s", FileName));
}

// ---- TStringList ----

TStringList::~TStringList()
{
    // Nobody is to hear about a list that is going away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    // BeginUpdate calls this while its count is still 0 and EndUpdate once it is back at 0, so a
    // batch of edits is announced by one OnChanging before and one OnChange after.
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const
{
    // Sorting, Find and every lookup by string or name go through this comparison.
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error(ResourceStrings::SListIndexError, Index);
}

void TStringList::Grow()
{
    SetCapacity(GrownListCapacity(FCapacity));
}

void TStringList::SetCapacity(int32_t NewCapacity)
{
    // The capacity may not drop below the count nor exceed MaxListSize; the error message carries
    // the rejected value.
    if (NewCapacity < GetCount() || NewCapacity > MaxListSize)
        Error(ResourceStrings::SListCapacityError, NewCapacity);
    // reserve only grows the vector and shrink_to_fit is a non-binding request, so FCapacity
    // records the requested capacity rather than the vector's.
    if (NewCapacity > FCapacity)
        FList.reserve(NewCapacity);
    else if (NewCapacity < FCapacity)
        FList.shrink_to_fit();
    FCapacity = NewCapacity;
}

std::string TStringList::Get(int32_t Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

TObjectPtr TStringList::GetObject(int32_t Index) const
{
    CheckIndex(Index);
    return FList[Index].FObject;
}

void TStringList::Put(int32_t Index, const std::string& S)
{
    // A sorted list takes lines only through Add, which finds their place.
    if (FSorted)
        Error(ResourceStrings::SSortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString = S;
    Changed();
}

void TStringList::PutObject(int32_t Index, TObjectPtr AObject)
{
    CheckIndex(Index);
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::Insert(int32_t Index, const std::string& S)
{
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    if (FSorted)
        Error(ResourceStrings::SSortedListError, 0);
    if (Index < 0 || Index > GetCount())
        Error(ResourceStrings::SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int32_t Index, const std::string& S, TObjectPtr AObject)
{
    Changing();
    if (GetCount() == FCapacity)
        Grow();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Delete(int32_t Index)
{
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear()
{
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    SetCapacity(0);
    Changed();
}

int32_t TStringList::Add(const std::string& S)
{
    return AddObject(S, nullptr);
}

int32_t TStringList::AddObject(const std::string& S, TObjectPtr AObject)
{
    int32_t result = GetCount();
    // An unsorted list appends at the count; a sorted one inserts where Find points, which with
    // dupAccept is before the first equal line.
    if (FSorted && Find(S, result)) {
        // dupIgnore returns the existing line's index and adds nothing; dupError raises.
        if (FDuplicates == TDuplicates::dupIgnore)
            return result;
        if (FDuplicates == TDuplicates::dupError)
            Error(ResourceStrings::SDuplicateString, 0);
    }
    InsertItem(result, S, AObject);
    return result;
}

void TStringList::Exchange(int32_t Index1, int32_t Index2)
{
    // Swapping two lines would leave a sorted list out of order and its searches wrong.
    if (FSorted)
        Error(ResourceStrings::SSortedListError, 0);
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex)
{
    if (FSorted)
        Error(ResourceStrings::SSortedListError, 0);
    TStrings::Move(CurIndex, NewIndex);
}

bool TStringList::Find(const std::string& S, int32_t& Index) const
{
    bool result = false;
    int32_t low = 0;
    int32_t high = GetCount() - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int compare = CompareStrings(FList[middle].FString, S);
        if (compare < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (compare == 0) {
                result = true;
                // With dupAccept the search goes on to the first of the equal lines.
                if (FDuplicates != TDuplicates::dupAccept)
                    low = middle;
            }
        }
    }
    // Index is the match or the place where S would go. In a, b, b, c with dupAccept, searching b
    // matches at 1, narrows to 0, finds a smaller and ends with low 1, the first b; searching bb
    // ends with 3.
    Index = low;
    return result;
}

int32_t TStringList::IndexOf(const std::string& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int32_t index;
    // A sorted list is searched by Find in O(log n); an unsorted one is scanned by the base class.
    return Find(S, index) ? index : -1;
}

void TStringList::SortBy(const TStringListSortCompare& Compare)
{
    // The positions are sorted while the lines stay put, so Compare always sees the list as it was.
    std::vector<int32_t> order(FList.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    // The merge sort is stable, so lines that compare equal keep their current order.
    StableMergeSort(order, [&](int32_t A, int32_t B) { return Compare(this, A, B) < 0; });
    std::vector<TStringItem> sorted;
    sorted.reserve(FCapacity);
    for (int32_t i : order)
        sorted.push_back(std::move(FList[i]));
    FList.swap(sorted);
}

void TStringList::Sort()
{
    CustomSort([](TStringList* List, int32_t Index1, int32_t Index2) {
        return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    // A sorted list is left alone, since it already keeps its order; with 0 or 1 lines there is
    // nothing to sort.
    if (FSorted || GetCount() <= 1)
        return;
    Changing();
    SortBy(Compare);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Sort runs before FSorted is set, since CustomSort returns at once on a sorted list.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    FCaseSensitive = Value;
    // The order depends on the comparison, so a sorted list is put in order again.
    if (FSorted && GetCount() > 1) {
        Changing();
        // SortBy is called directly because CustomSort would return at once on this sorted list.
        SortBy([](TStringList* List, int32_t Index1, int32_t Index2) {
            return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
        });
        Changed();
    }
}
