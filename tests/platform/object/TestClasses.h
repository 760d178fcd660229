/*
 * Defines enums, a bit set, a nested border, an item collection and sample components whose
 * published and defined properties the object-layer tests write and read, plus helpers that build
 * expected stream bytes by hand. Each class lists its properties in a static DeclareProperties,
 * and a Default there marks the value the writer leaves out. TSampleItem's declaration comes after
 * TSample because its Ref property names that class. Colour properties refer to the
 * integer-constant table that RegisterTestColors sets up, which WriterTest registers before each
 * test. ComponentBytes runs a component through the whole writing path and returns the stream's
 * bytes.
 */
#pragma once

// Small classes with one published property of every kind, shared by the object-layer tests.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"
#include "platform/object/Filer.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"

enum TShape { shCircle, shSquare, shTriangle };
enum TFlag { flBold, flItalic, flUnderline };

// Names are listed in the enum's order; the writer tests expect shSquare to come out as the
// identifier "shSquare" and a set as the names of its members.
inline const TEnumNames<TShape> ShapeNames{"TShape", {"shCircle", "shSquare", "shTriangle"}};
inline const TEnumNames<TFlag> FlagNames{"TFlag", {"flBold", "flItalic", "flUnderline"}};

// A set type in the shape the conventions give sets: Contains, + and a default constructor.
class TFlags {
public:
    TFlags() = default;
    TFlags(std::initializer_list<TFlag> Flags)
    {
        for (TFlag flag : Flags)
            FBits |= 1u << flag;
    }
    // Shifts the chosen bit down to position 0: for the set {flBold, flUnderline}, whose bits are
    // 5, Contains(flItalic) gives (5 >> 1) & 1 = 0.
    bool Contains(TFlag Flag) const { return (FBits >> Flag) & 1u; }
    // Returns a copy with the flag added and leaves this set as it was; adding a flag already
    // present changes nothing.
    TFlags operator+(TFlag Flag) const
    {
        TFlags result = *this;
        result.FBits |= 1u << Flag;
        return result;
    }
    // Compares the bit patterns, so two sets built in different orders are equal.
    friend bool operator==(const TFlags&, const TFlags&) = default;

private:
    // Bit n stands for the enumerator with value n, so a uint32_t holds up to 32 of them; {flBold,
    // flUnderline} sets bits 0 and 2, giving 5.
    uint32_t FBits = 0;
};

inline constexpr int32_t clTestRed = 0x0000FF;
inline constexpr int32_t clTestWindow = static_cast<int32_t>(0x80000005);

// Registers the identifier table the samples' colours use.
inline void RegisterTestColors()
{
    // Both values go under the type name "TTestColor", the name the Color properties pass to
    // Type(), so the writer can put out clTestRed as an identifier instead of a number.
    RegisterIntegerConsts("TTestColor", {{clTestRed, "clTestRed"}, {clTestWindow, "clTestWindow"}});
}

class TBorder : public TPersistent {
    QVX_CLASS(TBorder, TPersistent)
public:
    int32_t Width = 1;
    int32_t Color = 0;
    TFlags Sides;

    // Copies field by field only when the source is a TBorder; any other source goes to the base
    // Assign.
    void Assign(TPersistent* Source) override
    {
        if (auto* source = dynamic_cast<TBorder*>(Source)) {
            Width = source->Width;
            Color = source->Color;
            Sides = source->Sides;
            return;
        }
        inherited::Assign(Source);
    }

    // Width defaults to 1 and Color and Sides to zero and empty, so an untouched border adds no
    // bytes; inside another object its values are written under dotted names such as
    // "Border.Width".
    static void DeclareProperties(TProperties<TBorder>& P)
    {
        P.Integer("Width", &TBorder::Width).Default(1);
        P.Integer("Color", &TBorder::Color).Type("TTestColor").Default(0);
        P.Set("Sides", &TBorder::Sides, &TBorder::Sides, FlagNames).Default(TFlags{});
    }
};

class TSample;

class TSampleItem : public TCollectionItem {
    QVX_CLASS(TSampleItem, TCollectionItem)
public:
    explicit TSampleItem(TCollection* Collection) : TCollectionItem(Collection) {}

    std::string Caption;
    int32_t Value = 0;
    TBorder Border;
    TSample* Ref = nullptr; // set only in tests that keep the target alive

    // The nested Border is copied through TBorder::Assign, not by replacing the member.
    void Assign(TPersistent* Source) override
    {
        if (auto* source = dynamic_cast<TSampleItem*>(Source)) {
            Caption = source->Caption;
            Value = source->Value;
            Border.Assign(&source->Border);
            return;
        }
        inherited::Assign(Source);
    }

    // Defined after TSample, which must be complete for its reference property.
    static void DeclareProperties(TProperties<TSampleItem>& P);

protected:
    // An empty caption falls back to the base class's display name.
    std::string GetDisplayName() override { return Caption.empty() ? inherited::GetDisplayName() : Caption; }
};

// A collection that counts its update notifications.
class TSampleItems : public TCollection {
    QVX_CLASS(TSampleItems, TCollection)
public:
    // Binds the collection to TSampleItem's class; the owner defaults to none, as in the writer
    // tests' free-standing collections.
    explicit TSampleItems(TPersistent* AOwner = nullptr) : TCollection(TSampleItem::StaticClass(), AOwner) {}
    // The unchecked cast relies on every item being of the class given to the constructor.
    TSampleItem* Item(int32_t Index) const { return static_cast<TSampleItem*>(Items(Index)); }
    // Items passed to Update, in call order; the override does not call the base Update.
    std::vector<TCollectionItem*> Updates;

protected:
    void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
};

// A component with a published property of every kind, a binary and a plain defined property,
// and the owned components written as its children.
class TSample : public TComponent {
    QVX_CLASS(TSample, TComponent)
public:
    explicit TSample(TComponent* AOwner) : TComponent(AOwner) {}
    // Goes through SetBuddy so the FreeNotification registration made there is undone as this
    // sample is destroyed.
    ~TSample() override { SetBuddy(nullptr); }

    int32_t Count = 0;
    int64_t Big = 0;
    char Letter = 'a';
    TShape Shape = shCircle;
    TFlags Flags;
    bool Active = false;
    double Ratio = 0;
    float Scale = 0;
    double Price = 0;
    double When = 0;
    std::string Caption;
    std::u16string Wide;
    int32_t Color = clTestWindow;
    TBorder Border;
    TSampleItems Items{this};
    TStringList Lines;
    // Declared as an event property; EveryKindByteForByte sets it and finds no bytes for it in the
    // stream.
    std::function<void(TObject*)> OnChange;
    std::string Blob;            // a binary defined property
    std::vector<int32_t> Extra;  // a defined property written as a list of integers
    bool ChildrenWritten = true; // whether owned components are written as children
    int32_t LoadedCalls = 0;
    // The component state seen on entering Loaded, taken before the base Loaded runs.
    TComponentState StateInLoaded;
    std::vector<std::string> Notifications;

    TSample* Buddy() const { return FBuddy; }
    // Drops the old buddy's free notification before storing the new pointer and registers with
    // the new buddy, so at most one buddy is linked; a null Value just clears the link.
    void SetBuddy(TSample* Value)
    {
        if (FBuddy)
            FBuddy->RemoveFreeNotification(this);
        FBuddy = Value;
        if (FBuddy)
            FBuddy->FreeNotification(this);
    }

    // With ChildrenWritten false nothing reaches Proc and the writer puts out an empty children
    // list; otherwise every owned component goes out in index order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override
    {
        if (!ChildrenWritten)
            return;
        for (int32_t i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }

    // Declaration order is the order the writer emits them in, as EveryKindByteForByte's expected
    // bytes show. Properties without a Default, such as Big, Ratio or Caption, are still left out
    // at zero or empty in DefaultsAreLeftOut.
    static void DeclareProperties(TProperties<TSample>& P)
    {
        P.Integer("Count", &TSample::Count).Default(0);
        P.Int64("Big", &TSample::Big);
        P.Char("Letter", &TSample::Letter).Default('a');
        P.Enumeration("Shape", &TSample::Shape, &TSample::Shape, ShapeNames).Default(shCircle);
        P.Set("Flags", &TSample::Flags, &TSample::Flags, FlagNames).Default(TFlags{});
        P.Boolean("Active", &TSample::Active).Default(false);
        P.Float("Ratio", &TSample::Ratio, &TSample::Ratio, ftExtended);
        P.Float("Scale", &TSample::Scale, &TSample::Scale, ftSingle);
        P.Float("Price", &TSample::Price, &TSample::Price, ftCurr);
        P.Float("When", &TSample::When, &TSample::When, ftDateTime);
        P.String("Caption", &TSample::Caption);
        P.WideString("Wide", &TSample::Wide);
        // The default matches the initialiser clTestWindow, so a fresh sample writes no Color.
        P.Integer("Color", &TSample::Color).Type("TTestColor").Default(clTestWindow);
        P.Object("Border", [](TSample& S) { return &S.Border; });
        P.Object("Items", [](TSample& S) { return &S.Items; });
        P.Strings("Lines", [](TSample& S) { return &S.Lines; });
        P.Object("Buddy", &TSample::Buddy, &TSample::SetBuddy);
        P.Event("OnChange", &TSample::OnChange);
        P.Obsolete("OldSize");
    }

protected:
    // The defined properties follow the published ones in the stream, Blob before Extra; the last
    // argument of each Define call says whether there is anything to write, so an empty value adds
    // no bytes.
    void DefineProperties(TFiler& Filer) override
    {
        inherited::DefineProperties(Filer);
        // Reading replaces Blob with all S.Size() bytes of the binary value; writing stores it as
        // is, so "ab" becomes tag 10, a four-byte length 2 and the two bytes.
        Filer.DefineBinaryProperty(
            "Blob", [this](TStream& S) { Blob = S.ReadString(S.Size()); },
            [this](TStream& S) { S.WriteString(Blob); }, !Blob.empty());
        Filer.DefineProperty(
            "Extra",
            [this](TReader& R) {
                // Cleared first, so a second read replaces the list rather than adding to it.
                Extra.clear();
                R.ReadListBegin();
                while (!R.EndOfList())
                    Extra.push_back(R.ReadInteger());
                R.ReadListEnd();
            },
            [this](TWriter& W) {
                // A list is tag 1, each value in its smallest integer form, then 0: {1, -1} gives
                // 1, 2, 1, 2, 0xFF, 0.
                W.WriteListBegin();
                for (int32_t value : Extra)
                    W.WriteInteger(value);
                W.WriteListEnd();
            },
            !Extra.empty());
    }

    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        // Records every insert and remove with the other component's name, in arrival order.
        Notifications.push_back((Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
        // Forgets the buddy without calling RemoveFreeNotification, since the buddy is the
        // component being removed.
        if (Operation == opRemove && AComponent == FBuddy)
            FBuddy = nullptr;
    }

    void Loaded() override
    {
        // Taken before the base Loaded is called.
        StateInLoaded = ComponentState();
        ++LoadedCalls;
        inherited::Loaded();
    }

private:
    TSample* FBuddy = nullptr;
};

// A descendant that adds a property and changes an inherited default.
class TSampleEx : public TSample {
    QVX_CLASS(TSampleEx, TSample)
public:
    // Count starts at 5 here and the redeclared Count defaults to 5 to match, so a fresh TSampleEx
    // writes no Count.
    explicit TSampleEx(TComponent* AOwner) : TSample(AOwner) { Count = 5; }
    int32_t Extra2 = 0;

    static void DeclareProperties(TProperties<TSampleEx>& P)
    {
        P.Integer("Count", &TSampleEx::Count).Default(5);
        P.Integer("Extra2", &TSampleEx::Extra2).Default(0);
    }
};

inline void TSampleItem::DeclareProperties(TProperties<TSampleItem>& P)
{
    P.String("Caption", &TSampleItem::Caption);
    P.Integer("Value", &TSampleItem::Value).Default(0);
    P.Object("Border", [](TSampleItem& I) { return &I.Border; });
    // Ref is read through the member pointer and set by a lambda that stores the pointer as given.
    P.Object("Ref", &TSampleItem::Ref, [](TSampleItem& I, TSample* Value) { I.Ref = Value; });
}

// Bytes written by hand: single bytes, short strings and little-endian integers.
inline std::string Bytes(std::initializer_list<int> Values)
{
    // Each int becomes one byte, so 0xFF comes out as byte 255; values above 255 lose their high
    // bits.
    std::string result;
    for (int value : Values)
        result += static_cast<char>(value);
    return result;
}

inline std::string ShortStr(const std::string& Text)
{
    // One length byte and then the text: ShortStr("S1") is 2, 'S', '1'; a text over 255 bytes does
    // not fit the length byte.
    return std::string(1, static_cast<char>(Text.size())) + Text;
}

inline std::string Int32Bytes(int32_t Value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(Value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string Tag(TValueType Value)
{
    return std::string(1, static_cast<char>(Value));
}

// The stream a component writes.
inline std::string ComponentBytes(TComponent* Component)
{
    // The free WriteComponent puts the signature "TPF0" before the component, as the writer tests'
    // expected bytes show.
    TMemoryStream stream;
    WriteComponent(stream, Component);
    return stream.Bytes();
}
