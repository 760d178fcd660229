// Feeds arbitrary bytes to the component stream reader: as a whole component stream (new root and
// given root) and as a collection value. Anything but EReadError, a crash or a leak is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/StringList.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"

namespace {

enum TKind { kOne, kTwo, kThree };
const TEnumNames<TKind> KindNames{"TKind", {"kOne", "kTwo", "kThree"}};

class TFuzzBox : public TPersistent {
    QVX_CLASS(TFuzzBox, TPersistent)
public:
    int32_t Width = 1;
    uint32_t Sides = 0;
    static void DeclareProperties(TProperties<TFuzzBox>& P)
    {
        P.Integer("Width", &TFuzzBox::Width).Default(1);
        P.Set("Sides", &TFuzzBox::Sides, &TFuzzBox::Sides, KindNames).Default(0u);
    }
};

class TFuzzItem : public TCollectionItem {
    QVX_CLASS(TFuzzItem, TCollectionItem)
public:
    explicit TFuzzItem(TCollection* Collection) : TCollectionItem(Collection) {}
    std::string Caption;
    TFuzzBox Box;
    std::unique_ptr<TCollection> Children; // collections inside items
    static void DeclareProperties(TProperties<TFuzzItem>& P);
};

class TFuzzNode : public TComponent {
    QVX_CLASS(TFuzzNode, TComponent)
public:
    explicit TFuzzNode(TComponent* AOwner) : TComponent(AOwner), Items(TFuzzItem::StaticClass(), this) {}
    // Clearing the buddy here calls RemoveFreeNotification on it, so a buddy that outlives this
    // node keeps no registration pointing at freed memory.
    ~TFuzzNode() override { SetBuddy(nullptr); }

    int32_t Count = 0;
    int64_t Big = 0;
    char Letter = 'a';
    TKind Kind = kOne;
    bool Active = false;
    double Ratio = 0;
    float Scale = 0;
    double Price = 0;
    double When = 0;
    std::string Caption;
    std::u16string Wide;
    int32_t Color = 0;
    TFuzzBox Box;
    TCollection Items;
    TStringList Lines;
    std::function<void(TObject*)> OnChange;
    std::string Blob;
    std::vector<int32_t> Extra;
    std::unique_ptr<TFuzzNode> Cell;

    TFuzzNode* Buddy() const { return FBuddy; }
    // Unregisters from the old buddy before registering with the new one, so at most one buddy
    // holds this node; when that buddy is freed, Notification clears FBuddy.
    void SetBuddy(TFuzzNode* Value)
    {
        if (FBuddy)
            FBuddy->RemoveFreeNotification(this);
        FBuddy = Value;
        if (FBuddy)
            FBuddy->FreeNotification(this);
    }
    // Passes each owned component to Proc, so components this node owns are visited as its
    // children; Root is not used.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override
    {
        for (int32_t i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }

    static void DeclareProperties(TProperties<TFuzzNode>& P)
    {
        P.Integer("Count", &TFuzzNode::Count).Default(0);
        P.Int64("Big", &TFuzzNode::Big);
        P.Char("Letter", &TFuzzNode::Letter).Default('a');
        P.Enumeration("Kind", &TFuzzNode::Kind, &TFuzzNode::Kind, KindNames).Default(kOne);
        P.Boolean("Active", &TFuzzNode::Active).Default(false);
        P.Float("Ratio", &TFuzzNode::Ratio, &TFuzzNode::Ratio, ftExtended);
        P.Float("Scale", &TFuzzNode::Scale, &TFuzzNode::Scale, ftSingle);
        P.Float("Price", &TFuzzNode::Price, &TFuzzNode::Price, ftCurr);
        P.Float("When", &TFuzzNode::When, &TFuzzNode::When, ftDateTime);
        P.String("Caption", &TFuzzNode::Caption);
        P.WideString("Wide", &TFuzzNode::Wide);
        // Typed as TFuzzColor, so values can appear under the names registered at the top of
        // LLVMFuzzerTestOneInput, such as clRed for 0xFF.
        P.Integer("Color", &TFuzzNode::Color).Type("TFuzzColor").Default(0);
        P.Object("Box", [](TFuzzNode& N) { return &N.Box; });
        P.Object("Items", [](TFuzzNode& N) { return &N.Items; });
        P.Strings("Lines", [](TFuzzNode& N) { return &N.Lines; });
        // An object reference read and written through Buddy and SetBuddy, so every assignment
        // from a stream goes through the notification bookkeeping.
        P.Object("Buddy", &TFuzzNode::Buddy, &TFuzzNode::SetBuddy);
        P.Event("OnChange", &TFuzzNode::OnChange);
        P.Obsolete("Old");
    }

protected:
    void DefineProperties(TFiler& Filer) override
    {
        // Takes the whole stream given to the handler as Blob; only read handlers are supplied for
        // this property and the next two.
        Filer.DefineBinaryProperty(
            "Blob", [this](TStream& S) { Blob = S.ReadString(S.Size()); }, nullptr, false);
        Filer.DefineProperty(
            "Extra",
            [this](TReader& R) {
                // Cleared first, so a stream naming Extra twice keeps only the last list.
                Extra.clear();
                R.ReadListBegin();
                while (!R.EndOfList())
                    Extra.push_back(R.ReadInteger());
                R.ReadListEnd();
            },
            nullptr, false);
        // A nested record read into an instance this component makes, as table cells are.
        Filer.DefineProperty(
            "Cell",
            [this](TReader& R) {
                // Reads into a fresh unowned node and stores it only after ReadComponent returns;
                // if the read throws, the earlier Cell stays and unique_ptr frees the half-read
                // node.
                auto cell = std::make_unique<TFuzzNode>(nullptr);
                R.ReadComponent(cell.get());
                Cell = std::move(cell);
            },
            nullptr, false);
    }

    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Drops the pointer when the buddy is being removed, so Buddy never returns a destroyed
        // node.
        if (Operation == opRemove && AComponent == FBuddy)
            FBuddy = nullptr;
    }

private:
    TFuzzNode* FBuddy = nullptr;
};

void TFuzzItem::DeclareProperties(TProperties<TFuzzItem>& P)
{
    P.String("Caption", &TFuzzItem::Caption);
    P.Object("Box", [](TFuzzItem& I) { return &I.Box; });
    // Created on first access, so a stream can nest collections inside items to any depth it
    // names.
    P.Object("Children", [](TFuzzItem& I) {
        if (!I.Children)
            I.Children = std::make_unique<TCollection>(TFuzzItem::StaticClass(), &I);
        return I.Children.get();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // A function-local static, so the constants are registered once per process rather than on
    // every input.
    static const bool registered = [] {
        RegisterIntegerConsts("TFuzzColor",
                              {{0xFF, "clRed"}, {static_cast<int32_t>(0x80000005), "clWindow"}});
        return true;
    }();
    (void)registered;
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    const TClassAllowList allowed{TFuzzNode::StaticClass()};

    try {
        TMemoryStream stream(bytes);
        // First pass: the reader makes the root itself, and whatever it built must write out
        // again; only EReadError and EWriteError are accepted.
        std::unique_ptr<TComponent> root = ReadNewComponent(stream, allowed);
        // What was read must write again.
        TMemoryStream out;
        WriteComponent(out, root.get());
    } catch (const EReadError&) {
    } catch (const EWriteError&) {
    }

    try {
        // Second pass: the same bytes read into a root that already exists on the stack and has no
        // owner.
        TFuzzNode given(nullptr);
        TMemoryStream stream(bytes);
        ReadComponent(stream, &given, allowed);
    } catch (const EReadError&) {
    }

    try {
        // Third pass: the bytes are read as a collection value holding TFuzzItem elements.
        TCollection items(TFuzzItem::StaticClass());
        TMemoryStream stream(bytes);
        ReadCollection(stream, &items);
    } catch (const EReadError&) {
    }
    return 0;
}
