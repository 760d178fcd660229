#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The object attached to a line. The object layer stands above this one and casts it back.
using TObjectPtr = void*;

class TStream;
class TStrings;
class TStringList;

using TStringsNotifyEvent = std::function<void(TStrings* Sender)>;
// Compare(List, Index1, Index2): < 0 when line Index1 goes first, 0 when equal, > 0 otherwise.
using TStringListSortCompare = std::function<int(TStringList* List, int32_t Index1, int32_t Index2)>;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Lines of 8-bit text (code page 1250), each with an attached object. Descendants provide the
// storage through Get, GetCount, Put, Insert, Delete and Clear (and GetObject/PutObject when they keep
// objects); everything else is built on those. Index errors raise EStringListError.
class TStrings {
public:
    TStrings() = default;
    virtual ~TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    virtual std::string Get(int32_t Index) const = 0;
    virtual int32_t GetCount() const = 0;
    virtual TObjectPtr GetObject(int32_t Index) const { return nullptr; }
    virtual void Put(int32_t Index, const std::string& S);
    virtual void PutObject(int32_t Index, TObjectPtr AObject) {}
    virtual void Insert(int32_t Index, const std::string& S) = 0;
    virtual void InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject);
    virtual void Delete(int32_t Index) = 0;
    virtual void Clear() = 0;

    virtual int32_t Add(const std::string& S);
    virtual int32_t AddObject(const std::string& S, TObjectPtr AObject);
    virtual void AddStrings(const TStrings& Strings);
    // Replaces the lines and objects with those of Source, and takes its separator, delimiter and
    // quote character.
    virtual void Assign(const TStrings& Source);
    // Same lines, compared byte for byte; objects are not compared.
    bool Equals(const TStrings& Strings) const;
    virtual void Exchange(int32_t Index1, int32_t Index2);
    virtual void Move(int32_t CurIndex, int32_t NewIndex);

    int32_t Count() const { return GetCount(); }
    std::string Strings(int32_t Index) const { return Get(Index); }
    void SetStrings(int32_t Index, const std::string& S) { Put(Index, S); }
    std::string operator[](int32_t Index) const { return Get(Index); }
    TObjectPtr Objects(int32_t Index) const { return GetObject(Index); }
    void SetObjects(int32_t Index, TObjectPtr AObject) { PutObject(Index, AObject); }
    virtual int32_t Capacity() const { return GetCount(); }
    virtual void SetCapacity(int32_t NewCapacity) {}

    // Index of the first line equal to S (without regard to case here; descendants may decide).
    virtual int32_t IndexOf(const std::string& S) const;
    int32_t IndexOfObject(TObjectPtr AObject) const;

    // Name/value lines ("name=value", with NameValueSeparator between).
    int32_t IndexOfName(const std::string& Name) const;
    // Line Index up to its first separator; "" when it has none.
    std::string Names(int32_t Index) const;
    // The value of the first line named Name; "" when there is none.
    std::string Values(const std::string& Name) const;
    // Sets the value of the line named Name, adding the line when missing; an empty value deletes it.
    void SetValue(const std::string& Name, const std::string& Value);
    // Line Index after its first separator; "" when it has none.
    std::string ValueFromIndex(int32_t Index) const;
    char NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }

    // The lines, each ended by CR LF. Setting it breaks at CR LF, LF and lone CR alike.
    std::string Text() const;
    virtual void SetText(std::string_view Value);
    // The lines separated by Delimiter; a line with blanks, the quote or the delimiter is quoted with
    // QuoteChar (inner quotes doubled). Reading also splits at blanks outside quotes.
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view Value);
    // DelimitedText with ',' and '"'.
    std::string CommaText() const;
    void SetCommaText(std::string_view Value);
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char Value) { FDelimiter = Value; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char Value) { FQuoteChar = Value; }

    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }

    // The bytes from the stream's position to its end, as Text.
    virtual void LoadFromStream(TStream& Stream);
    // Text, written at the stream's position.
    virtual void SaveToStream(TStream& Stream) const;
    // Refuses a file above MaxLoadFileSize (EReadError) and keeps the lines as they were.
    void LoadFromFile(const std::string& FileName);
    static constexpr int64_t MaxLoadFileSize = int64_t{64} << 20;
    // Writes Text under a temporary name and renames it into place: a failed save keeps the old file.
    void SaveToFile(const std::string& FileName) const;

    // Raises EStringListError with message (a "%d" in it replaced by data).
    [[noreturn]] static void Error(const char* Message, int32_t Data);

protected:
    // Called with true when the first BeginUpdate starts an update and with false when the last
    // EndUpdate ends it.
    virtual void SetUpdateState(bool Updating) {}
    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;

private:
    std::string DelimitedTextWith(char Delimiter, char Quote) const;
    void SetDelimitedTextWith(std::string_view Value, char Delimiter, char Quote);

    int32_t FUpdateCount = 0;
    char FNameValueSeparator = '=';
    char FDelimiter = ',';
    char FQuoteChar = '"';
};

// Lines kept in memory with their objects, optionally sorted by the Czech collation (case-sensitive
// or not). OnChanging fires before and OnChange after each change, except inside BeginUpdate and
// EndUpdate, which fire them once for the whole update.
class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    std::string Get(int32_t Index) const override;
    int32_t GetCount() const override { return static_cast<int32_t>(FList.size()); }
    TObjectPtr GetObject(int32_t Index) const override;
    // Raises EStringListError on a sorted list, which could not stay in order.
    void Put(int32_t Index, const std::string& S) override;
    void PutObject(int32_t Index, TObjectPtr AObject) override;
    // Raises EStringListError on a sorted list; Add places lines there.
    void Insert(int32_t Index, const std::string& S) override;
    void InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject) override;
    void Delete(int32_t Index) override;
    void Clear() override;

    // On a sorted list the line goes to its place, and Duplicates decides about an equal line
    // (dupIgnore returns the index of the line already there). An unsorted list appends.
    int32_t Add(const std::string& S) override;
    int32_t AddObject(const std::string& S, TObjectPtr AObject) override;
    // Exchange and Move raise EStringListError on a sorted list.
    void Exchange(int32_t Index1, int32_t Index2) override;
    void Move(int32_t CurIndex, int32_t NewIndex) override;

    // Binary search of a sorted list: true when S is there. Index gets its position, or the position
    // where it would be inserted; with dupAccept the first of equal lines.
    virtual bool Find(const std::string& S, int32_t& Index) const;
    int32_t IndexOf(const std::string& S) const override;
    // Sorts an unsorted list (equal lines keep their order); a sorted list already is.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    int32_t Capacity() const override { return FCapacity; }
    void SetCapacity(int32_t NewCapacity) override;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TStringsNotifyEvent OnChange;
    TStringsNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const std::string& S1, const std::string& S2) const override;
    virtual void InsertItem(int32_t Index, const std::string& S, TObjectPtr AObject);

private:
    struct TStringItem {
        std::string FString;
        TObjectPtr FObject = nullptr;
    };

    void CheckIndex(int32_t Index) const;
    void Grow();
    // Orders the lines by Compare whatever the Sorted flag says.
    void SortBy(const TStringListSortCompare& Compare);

    std::vector<TStringItem> FList;
    int32_t FCapacity = 0;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
