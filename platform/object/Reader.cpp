/*
 * Rebuilds components, their published properties, nested child components and collections from a
 * binary stream in which each value starts with a one-byte type tag. ReadValue consumes a tag,
 * NextValue peeks at it, and the typed readers either convert what follows or throw. Component,
 * data and collection reads run inside Guarded, which counts nesting so that only the outermost
 * call finishes the read or rolls it back. Finishing resolves deferred component references,
 * clears csReading and calls Loaded; failing deletes the components made by the read, newest
 * first, and rethrows as EReadError. A watcher component receives free notifications so that a
 * component freed mid-read is dropped from the reader's lists, nesting depth is capped through
 * TNestingGuard, and classes are looked up only in the allow list.
 */
#include "platform/object/Reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"
#include "platform/base/UpdateScope.h"
#include "platform/object/Collection.h"
#include "platform/object/Component.h"

namespace {

// Restores a variable when the scope ends, also through an exception.
template <class T> class TRestore {
public:
    // Copies the value at construction and moves the copy back in the destructor, so any change
    // made inside the scope is discarded on every exit path.
    explicit TRestore(T& Variable) : FVariable(Variable), FSaved(Variable) {}
    ~TRestore() { FVariable = std::move(FSaved); }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FVariable;
    T FSaved;
};

class TNestingGuard {
public:
    explicit TNestingGuard(int32_t& Depth) : FDepth(Depth)
    {
        // The count is raised first so it includes this level; on overflow the constructor undoes
        // its own increment, because a destructor never runs for a constructor that throws.
        if (++FDepth > MaxFilerNesting) {
            --FDepth;
            throw EReadError(ResourceStrings::SNestingTooDeep);
        }
    }
    ~TNestingGuard() { --FDepth; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    int32_t& FDepth;
};

// Called inside a handler: the exception in flight, as EReadError.
[[noreturn]] void RethrowAsReadError()
{
    // Rethrowing lets the handlers below sort the exception: EReadError and bad_alloc pass
    // unchanged, other Exceptions and std::exceptions become EReadError with their message, and
    // any other type escapes uncaught. bad_alloc is caught before std::exception so that an
    // out-of-memory failure is never wrapped.
    try {
        throw;
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& e) {
        throw EReadError(e.Message());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw EReadError(e.what());
    }
}

bool IsIntegerTag(TValueType Value)
{
    // Only the three short integer tags count, not vaInt64; collections use this to spot an
    // optional item index before each item.
    return Value == vaInt8 || Value == vaInt16 || Value == vaInt32;
}

} // namespace

// Tells the reader when a component it keeps track of is freed, so that it never touches it again.
class TReader::TWatcher : public TComponent {
public:
    // Has no owner; it exists only to receive notifications for the reader.
    explicit TWatcher(TReader& Reader) : TComponent(nullptr), FReader(Reader) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Only opRemove matters: the component is taken out of the reader's lists before any later
        // step could reach it.
        if (Operation == opRemove)
            FReader.Forget(AComponent);
    }

private:
    TReader& FReader;
};

// A deferred component reference. Anchor is where the walk starts, Path holds property names and
// "[n]" collection indexes down to the property, and Reference is the component name read from the
// stream.
struct TReader::TFixup {
    TPersistent* Anchor;
    std::vector<std::string> Path; // down to the property
    std::string Reference;
};

// The reader does not own Stream; the watcher is made at once so that Watch works from the first
// read.
TReader::TReader(TStream& Stream, TClassAllowList AllowedClasses)
    : TFiler(Stream), FAllowed(std::move(AllowedClasses)), FWatcher(std::make_unique<TWatcher>(*this))
{
}

TReader::~TReader()
{
    // The loop ends only because each RemoveFreeNotification call takes the last entry out of
    // FFreeNotifies.
    while (!FWatcher->FFreeNotifies.empty())
        FWatcher->RemoveFreeNotification(FWatcher->FFreeNotifies.back());
}

// ----- Read bookkeeping -----

template <class F> auto TReader::Guarded(F&& Body)
{
    // Nesting example: ReadRootComponent runs at level 1, ReadData from its ReadState at 2, and a
    // ReadComponent inside that at 3; only level 1 finishes or abandons.
    ++FReadLevel;
    const bool outermost = FReadLevel == 1;
    // The outermost level runs FinishRead, then ResetRead, which sets the level back to 0; inner
    // levels just step the count down.
    auto finish = [&] {
        if (outermost) {
            FinishRead();
            ResetRead();
        } else {
            --FReadLevel;
        }
    };
    try {
        // if constexpr lets one template serve void and value-returning bodies. finish runs before
        // the result is returned, so references are set and Loaded has run before the caller sees
        // the root.
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            finish();
        } else {
            auto result = Body();
            finish();
            return result;
        }
    } catch (...) {
        // An inner failure only undoes its level and passes the exception up unchanged, so the
        // outermost frame handles it once. An exception from FinishRead is caught here as well,
        // because finish runs inside the try.
        if (!outermost) {
            --FReadLevel;
            throw;
        }
        AbandonRead();
        ResetRead();
        RethrowAsReadError();
    }
}

void TReader::FinishRead()
{
    // Fixups are resolved first, so every Loaded call sees its references already set.
    ResolveFixups();
    // Iterates over a copy, so the loop is unaffected if Forget changes FLoaded during it.
    for (TComponent* component : std::vector<TComponent*>(FLoaded))
        component->SetComponentStateItem(csReading, false);
    // Loaded may free components; the watcher keeps the list current.
    while (!FLoaded.empty()) {
        // Taking the component off the list before calling Loaded means a component freed by an
        // earlier Loaded has already been dropped by Forget. Example: root R, child A, grandchild
        // B are listed as R, B, A, because a child is added only after its own ReadState, so
        // Loaded runs in that order.
        TComponent* component = FLoaded.front();
        FLoaded.erase(FLoaded.begin());
        component->Loaded();
    }
}

void TReader::AbandonRead()
{
    // Components the caller supplied are in FLoaded but not in FCreated; they only get their flags
    // cleared and are never deleted.
    for (TComponent* component : FLoaded) {
        component->SetComponentStateItem(csReading, false);
        component->SetComponentStateItem(csLoading, false);
    }
    FLoaded.clear();
    FFixups.clear();
    // The last made first: children go before the owner that was made before them.
    while (!FCreated.empty()) {
        // Popping before the delete keeps the entry out of FCreated, so no later pass over
        // FCreated can reach it.
        TComponent* component = FCreated.back();
        FCreated.pop_back();
        delete component;
    }
}

void TReader::ResetRead()
{
    // FRoot is not cleared here; FOwner, FParent, FAnchor and FPath are put back by their TRestore
    // guards instead.
    FReadLevel = 0;
    FDepth = 0;
    FCreated.clear();
    FLoaded.clear();
    FFixups.clear();
    FPropName.clear();
    FPropertyErrorWrapped = false;
    // Stop watching what survived the read, quietly: it is not being freed.
    while (!FWatcher->FFreeNotifies.empty())
        FWatcher->RemoveFreeNotification(FWatcher->FFreeNotifies.back());
}

void TReader::Watch(TComponent* Component)
{
    // After this, freeing the component reaches TWatcher::Notification and then Forget.
    Component->FreeNotification(FWatcher.get());
}

void TReader::Forget(TComponent* Component)
{
    auto drop = [Component](std::vector<TComponent*>& List) {
        // Removes every occurrence, so an entry pushed twice cannot outlive the component.
        List.erase(std::remove(List.begin(), List.end(), Component), List.end());
    };
    drop(FCreated);
    drop(FLoaded);
    // Drops only fixups anchored on the freed component; a fixup whose path merely passes through
    // it is caught later, when ResolveFixups walks the path again.
    TPersistent* anchor = Component;
    FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                                 [anchor](const TFixup& Fixup) { return Fixup.Anchor == anchor; }),
                  FFixups.end());
}

// ----- Components -----

namespace {

// Sets a name read for a component the caller supplied, unless it cannot take it: the stream
// does not decide the names of objects it did not make.
void SetSuppliedName(TComponent* Component, const std::string& Name)
{
    // An unchanged name is left alone. An empty name is accepted, a non-empty one must be a valid
    // identifier, and a name another component of the same owner already holds is refused.
    // Example: if the stream says "Button1" and the owner already has a different "Button1", the
    // component keeps its own name.
    if (Name == Component->Name())
        return;
    if (!Name.empty() && !IsValidIdent(Name))
        return;
    if (TComponent* owner = Component->Owner()) {
        TComponent* other = owner->FindComponent(Name);
        if (other && other != Component)
            return;
    }
    Component->SetName(Name);
}

} // namespace

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    return Guarded([&]() -> TComponent* {
        // The signature comes first, then the class name and component name as short strings.
        ReadSignature();
        std::string className = ReadStr();
        std::string name = ReadStr();
        TComponent* result = Root;
        // Without a supplied root, a new object is made with no owner and recorded in FCreated, so
        // a failed read deletes it; a supplied root is never deleted.
        if (!result) {
            TClass componentClass = FindAllowedClass(FAllowed, className);
            if (!componentClass)
                throw EReadError(Format(ResourceStrings::SClassNotFound, {className}));
            result = componentClass->CreateComponent(nullptr);
            if (!result)
                throw EReadError(Format(ResourceStrings::SClassNotFound, {className}));
            FCreated.push_back(result);
            Watch(result);
            result->SetName(name);
        } else {
            SetSuppliedName(result, name);
        }
        // The root stays the reader's: references are resolved against it when the read ends.
        TRestore<TComponent*> restoreOwner(FOwner);
        FRoot = result;
        FOwner = result;
        // The root goes into FLoaded before its ReadState, unlike children, so its Loaded runs
        // first.
        if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) {
            FLoaded.push_back(result);
            Watch(result);
        }
        // Both flags are set before ReadState. FinishRead clears only csReading, while AbandonRead
        // clears both.
        result->SetComponentStateItem(csLoading, true);
        result->SetComponentStateItem(csReading, true);
        result->ReadState(*this);
        return result;
    });
}

TComponent* TReader::ReadComponent(TComponent* Component)
{
    return Guarded([&]() -> TComponent* {
        // Each nested component counts one level toward MaxFilerNesting.
        TNestingGuard nesting(FDepth);
        std::string className = ReadStr();
        std::string name = ReadStr();
        TComponent* result = Component;
        if (!result) {
            TClass componentClass = FindAllowedClass(FAllowed, className);
            if (!componentClass)
                throw EReadError(Format(ResourceStrings::SClassNotFound, {className}));
            // Made components are owned by FOwner, which ReadData sets to the root, so every made
            // component belongs to the root whatever its depth. The visual parent is FParent, the
            // component whose data is being read.
            result = componentClass->CreateComponent(FOwner);
            if (!result)
                throw EReadError(Format(ResourceStrings::SClassNotFound, {className}));
            FCreated.push_back(result);
            Watch(result);
            result->SetName(name);
            if (FParent)
                result->SetParentComponent(FParent);
        } else {
            SetSuppliedName(result, name);
            // A supplied child is watched but not put in FCreated, so a failed read leaves it
            // alive.
            Watch(result);
        }
        result->SetComponentStateItem(csLoading, true);
        result->SetComponentStateItem(csReading, true);
        result->ReadState(*this);
        // Added after ReadState, so its children appear earlier in FLoaded and get Loaded first.
        if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end())
            FLoaded.push_back(result);
        return result;
    });
}

void TReader::ReadData(TComponent* Instance)
{
    Guarded([&] {
        // This instance becomes the anchor of any fixup raised by its own properties, with an
        // empty path.
        TRestore<TPersistent*> restoreAnchor(FAnchor);
        TRestore<std::vector<std::string>> restorePath(FPath);
        FAnchor = Instance;
        FPath.clear();
        // Two lists follow: this instance's properties, then its child components, each closed by
        // a list-end marker.
        while (!EndOfList())
            ReadProperty(Instance);
        ReadListEnd();

        TRestore<TComponent*> restoreOwner(FOwner), restoreParent(FParent);
        FParent = Instance;
        // Without a root, the instance itself owns the children read here.
        FOwner = FRoot ? FRoot : Instance;
        while (!EndOfList())
            ReadComponent(nullptr);
        ReadListEnd();
    });
}

// ----- Collections -----

void TReader::ReadCollection(TCollection* Collection)
{
    Guarded([&] {
        TNestingGuard nesting(FDepth);
        TRestore<TPersistent*> restoreAnchor(FAnchor);
        TRestore<std::vector<std::string>> restorePath(FPath);
        // Inside a property value, the outer anchor is kept so that fixups record the full path
        // from the component, for example Anchor Form1, Path {"Columns", "[2]", "Link"}. Only a
        // collection read on its own becomes its own anchor.
        if (!FAnchor) {
            FAnchor = Collection;
            FPath.clear();
        }
        // The new items are appended, so the old ones stay at 0..oldCount-1 while the read runs.
        const int32_t oldCount = Collection->Count();
        TUpdateScope update(*Collection);

        // The new items follow the old ones, which go only when the whole value was read.
        try {
            int32_t index = 0;
            while (!EndOfList()) {
                // An optional item index is read and discarded; position decides which item gets
                // the values.
                if (IsIntegerTag(NextValue()))
                    ReadInteger(); // an item index some writers add; the order is what counts
                TCollectionItem* item = Collection->Add();
                // The index counts only the items of this read. With oldCount 3, "[0]" sits at
                // Items(3) while reading and at Items(0) once the old items are deleted, which is
                // where ResolveFixups looks.
                FPath.push_back("[" + std::to_string(index) + "]");
                ReadListBegin();
                while (!EndOfList())
                    ReadProperty(item);
                ReadListEnd();
                FPath.pop_back();
                ++index;
            }
            ReadListEnd();
        } catch (...) {
            // On failure only the appended items are removed, last first, so the collection keeps
            // its old contents.
            while (Collection->Count() > oldCount)
                Collection->Delete(Collection->Count() - 1);
            throw;
        }
        // Deleting index 0 oldCount times removes exactly the old items and leaves the new ones at
        // the front.
        for (int32_t i = 0; i < oldCount; ++i)
            Collection->Delete(0);
    });
}

// ----- Properties -----

void TReader::ReadProperty(TPersistent* Instance)
{
    // The name may be a dotted path such as "Font.Name"; FPath pushes are undone on return by
    // restorePath.
    std::string path = ReadStr();
    TRestore<std::vector<std::string>> restorePath(FPath);
    try {
        std::vector<std::string> parts;
        // Splits at every dot: "a.b" gives {"a", "b"}, a name without a dot gives one part, and
        // "a..b" yields an empty middle part.
        for (size_t start = 0;;) {
            size_t dot = path.find('.', start);
            parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }

        TPersistent* target = Instance;
        // Every part but the last must lead into a sub-object the target holds.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* info = target->ClassType()->FindProperty(parts[i]);
            if (!info)
                throw EReadError(Format(ResourceStrings::SUnknownProperty, {parts[i]}));
            // A string list streams its lines as "<name>.Strings".
            if (info->Kind == TPropKind::pkStrings && i + 2 == parts.size() &&
                SameText(parts.back(), "Strings")) {
                // The string-list shortcut applies only when "Strings" is the final part; its
                // value replaces the list's lines and ends the property.
                TStrings* list = info->GetStrings(*target);
                if (!list)
                    throw EReadError(ResourceStrings::SInvalidPropertyPath);
                ReadStringsValue(list);
                return;
            }
            // Only objects the instance holds are reached; references lead nowhere.
            if (info->Kind != TPropKind::pkObject)
                throw EReadError(ResourceStrings::SInvalidPropertyPath);
            auto* next = dynamic_cast<TPersistent*>(info->GetObject(*target));
            if (!next)
                throw EReadError(ResourceStrings::SInvalidPropertyPath);
            // The declared name, not the stream's spelling, is recorded for fixups.
            FPath.push_back(info->Name);
            target = next;
        }

        const std::string& name = parts.back();
        // A published property wins. Otherwise DefineProperties is asked with FPropName set; a
        // matching DefineProperty clears it after reading, so a name still set afterwards means
        // nobody claimed the value.
        if (const TPropInfo* info = target->ClassType()->FindProperty(name)) {
            FPath.push_back(info->Name);
            ReadPropValue(target, *info);
            return;
        }
        FPropName = name;
        target->DefineProperties(*this);
        if (!FPropName.empty()) {
            FPropName.clear();
            // An unclaimed value is skipped only when the class marks the name obsolete; anything
            // else fails.
            if (!target->ClassType()->IsObsolete(name))
                throw EReadError(Format(ResourceStrings::SUnknownProperty, {name}));
            SkipValue();
        }
    } catch (const Exception& e) {
        FPropName.clear();
        if (FPropertyErrorWrapped)
            throw;
        FPropertyErrorWrapped = true;
        std::string owner;
        if (auto* component = dynamic_cast<TComponent*>(Instance))
            owner = component->Name();
        if (owner.empty())
            owner = Instance->ClassName();
        throw EReadError(Format(ResourceStrings::SPropertyException, {owner, ".", path, e.Message()}));
    }
}

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData)
{
    // Answers only the name ReadProperty is waiting for, compared without regard to case;
    // WriteData and HasData play no part when reading.
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName))
        return;
    FPropName.clear();
    ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData)
{
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName))
        return;
    FPropName.clear();
    // A binary value is the tag, a 32-bit length and the bytes, handed to the callback as a memory
    // stream.
    if (ReadValue() != vaBinary)
        throw EReadError(ResourceStrings::SInvalidBinary);
    TMemoryStream data(ReadLengthPrefixed(ReadInt32Length()));
    ReadData(data);
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Info)
{
    // Handlers come from code, never from data.
    if (Info.Kind == TPropKind::pkEvent)
        throw EReadError(Format(ResourceStrings::SEventInStream, {Info.Name}));
    if (!Info.IsWritable())
        throw EReadError(ResourceStrings::SReadOnlyProperty);
    switch (Info.Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
    case TPropKind::pkChar:
    case TPropKind::pkEnumeration:
        // These kinds share one setter; ReadOrdinalValue picks the encoding for each kind.
        Info.SetOrd(*Instance, ReadOrdinalValue(Info));
        return;
    case TPropKind::pkSet:
        ReadSetValue(Instance, Info);
        return;
    case TPropKind::pkFloat:
        Info.SetFloat(*Instance, ReadFloatValue());
        return;
    case TPropKind::pkString:
        Info.SetStr(*Instance, ReadString());
        return;
    case TPropKind::pkWideString:
        Info.SetWide(*Instance, ReadWideString());
        return;
    case TPropKind::pkObject:
    case TPropKind::pkCollection: {
        TValueType value = NextValue();
        // nil is accepted only when the property has a setter; otherwise the value falls through
        // to the error.
        if (value == vaNil && Info.SetObject) {
            ReadValue();
            Info.SetObject(*Instance, nullptr);
            return;
        }
        // A collection value fills the object the property already holds in place; it is never
        // replaced.
        if (value == vaCollection && Info.Kind == TPropKind::pkCollection) {
            ReadValue();
            auto* collection = dynamic_cast<TCollection*>(Info.GetObject(*Instance));
            if (!collection)
                PropValueError();
            ReadCollection(collection);
            return;
        }
        PropValueError();
    }
    case TPropKind::pkComponent: {
        // Only a name tag or nil is taken; the name string follows the tag. The fixup copies
        // FAnchor and FPath, which already ends with this property's name.
        TValueType value = ReadValue();
        if (value == vaNil) {
            Info.SetObject(*Instance, nullptr);
            return;
        }
        if (value != vaIdent)
            PropValueError();
        // Resolved when the whole read is done: the component may come later in the stream.
        FFixups.push_back({FAnchor, FPath, ReadStr()});
        return;
    }
    default:
        PropValueError();
    }
}

int64_t TReader::ReadOrdinalValue(const TPropInfo& Info)
{
    switch (Info.Kind) {
    case TPropKind::pkInteger: {
        // An integer property may be written as an identifier, mapped through IdentToInt for the
        // property's TypeName; a property without a type name rejects identifiers.
        if (NextValue() == vaIdent) {
            ReadValue();
            std::string ident = ReadStr();
            int32_t value = 0;
            if (Info.TypeName.empty() || !IdentToInt(Info.TypeName, ident, value))
                PropValueError();
            return value;
        }
        return ReadInteger();
    }
    case TPropKind::pkInt64:
        return ReadInt64();
    case TPropKind::pkChar:
        // The cast through uint8_t keeps bytes above 127 positive, so 0xE9 yields 233 instead of a
        // negative number.
        return static_cast<uint8_t>(ReadChar());
    default: {
        // The remaining kind is an enumeration; Value returns a negative number for an unknown
        // name.
        int32_t value = Info.EnumType->Value(ReadIdent());
        if (value < 0)
            PropValueError();
        return value;
    }
    }
}

void TReader::ReadSetValue(TPersistent* Instance, const TPropInfo& Info)
{
    if (ReadValue() != vaSet)
        PropValueError();
    // A set is a run of names ended by an empty one, and each name's ordinal becomes one bit. With
    // ordinals 1 and 3 the mask is 0b1010, which is 10. Only ordinals 0..63 fit the 64-bit mask.
    uint64_t mask = 0;
    for (;;) {
        std::string name = ReadStr();
        if (name.empty())
            break;
        int32_t value = Info.EnumType->Value(name);
        if (value < 0 || value >= 64)
            PropValueError();
        mask |= uint64_t{1} << value;
    }
    Info.SetOrd(*Instance, static_cast<int64_t>(mask));
}

void TReader::ReadStringsValue(TStrings* Strings)
{
    ReadListBegin();
    // The lines are collected first, so a failure mid-list leaves the TStrings untouched.
    std::vector<std::string> lines;
    while (!EndOfList())
        lines.push_back(ReadString());
    ReadListEnd();
    TUpdateScope update(*Strings);
    Strings->Clear();
    for (const std::string& line : lines)
        Strings->Add(line);
}

void TReader::PropValueError()
{
    throw EReadError(ResourceStrings::SInvalidPropertyValue);
}

// ----- Fixups -----

void TReader::ResolveFixups()
{
    // Moved out so FFixups is empty while references are set, and the loop runs over its own copy.
    std::vector<TFixup> fixups = std::move(FFixups);
    FFixups.clear();
    for (const TFixup& fixup : fixups) {
        TComponent* reference = FindReference(fixup.Reference);
        if (!reference || fixup.Path.empty())
            continue; // stays as it was, like a reference to a form that never loads
        // Walk the path again: whatever was freed or replaced since is simply not found.
        TPersistent* target = fixup.Anchor;
        for (size_t i = 0; target && i + 1 < fixup.Path.size(); ++i) {
            const std::string& step = fixup.Path[i];
            // A "[n]" step selects a collection item; an index past the count, or a target that is
            // no collection, ends the walk.
            if (step.front() == '[') {
                auto* collection = dynamic_cast<TCollection*>(target);
                int64_t index = std::stoll(step.substr(1));
                target = collection && index < collection->Count()
                             ? collection->Items(static_cast<int32_t>(index))
                             : nullptr;
                continue;
            }
            const TPropInfo* info = target->ClassType()->FindProperty(step);
            // Only held objects and collections are walked; any other step ends the walk.
            if (!info || (info->Kind != TPropKind::pkObject && info->Kind != TPropKind::pkCollection))
                target = nullptr;
            else
                target = dynamic_cast<TPersistent*>(info->GetObject(*target));
        }
        if (!target)
            continue;
        const TPropInfo* info = target->ClassType()->FindProperty(fixup.Path.back());
        // The final step must still be a component property with a setter, or the fixup is
        // dropped.
        if (!info || info->Kind != TPropKind::pkComponent || !info->SetObject)
            continue;
        info->SetObject(*target, reference);
    }
}

TComponent* TReader::FindReference(const std::string& Name) const
{
    // Names are relative to the root and compared without regard to case: "Form1" gives the root,
    // "Button1" is searched in the root, "Form1.Button1" is searched after the prefix matches, and
    // any other prefix gives nullptr.
    if (!FRoot || Name.empty())
        return nullptr;
    if (SameText(Name, FRoot->Name()))
        return FRoot;
    size_t dot = Name.find('.');
    if (dot == std::string::npos)
        return FRoot->FindComponent(Name);
    if (!SameText(std::string_view(Name).substr(0, dot), FRoot->Name()))
        return nullptr;
    return FRoot->FindComponent(std::string_view(Name).substr(dot + 1));
}

// ----- Values -----

void TReader::ReadSignature()
{
    // The length is checked before reading, so a short stream fails with SInvalidImage too.
    if (FStream.Remaining() < 4 || FStream.ReadString(4) != std::string(FilerSignature, 4))
        throw EReadError(ResourceStrings::SInvalidImage);
}

TValueType TReader::ReadValue()
{
    return static_cast<TValueType>(FStream.ReadUInt8());
}

TValueType TReader::NextValue()
{
    TValueType value = ReadValue();
    // Peeking reads the tag and seeks back one byte, so the stream must support seeking.
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    return value;
}

void TReader::CheckValue(TValueType Value)
{
    if (ReadValue() != Value)
        PropValueError();
}

int32_t TReader::ReadInteger()
{
    switch (ReadValue()) {
    case vaInt8:
        // The signed cast keeps the sign, so byte 0xFF gives -1.
        return static_cast<int8_t>(FStream.ReadUInt8());
    case vaInt16:
        return FStream.ReadInt16();
    case vaInt32:
        return FStream.ReadInt32();
    default:
        PropValueError();
    }
}

int64_t TReader::ReadInt64()
{
    // An int64 property also accepts the shorter integer forms through ReadInteger.
    if (NextValue() == vaInt64) {
        ReadValue();
        return FStream.ReadInt64();
    }
    return ReadInteger();
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        PropValueError();
    }
}

char TReader::ReadChar()
{
    std::string value = ReadString();
    if (value.size() != 1)
        PropValueError();
    return value[0];
}

double TReader::ReadFloatValue()
{
    switch (NextValue()) {
    case vaExtended:
        return ReadFloat();
    case vaSingle:
        return ReadSingle();
    case vaCurrency:
        return ReadCurrency();
    case vaDate:
        return ReadDate();
    default:
        // Any other tag is read as an integer and widened, so vaInt8 5 gives 5.0.
        return static_cast<double>(ReadInt64());
    }
}

double TReader::ReadFloat()
{
    if (NextValue() != vaExtended)
        return ReadFloatValue();
    ReadValue();
    uint8_t bytes[10];
    // The 10-byte extended value is converted by ExtendedToDouble.
    FStream.ReadBuffer(bytes, 10);
    return ExtendedToDouble(bytes);
}

float TReader::ReadSingle()
{
    if (NextValue() != vaSingle)
        return static_cast<float>(ReadInt64());
    ReadValue();
    uint32_t bits = FStream.ReadUInt32();
    float value;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy(&value, &bits, 4);
    return value;
}

double TReader::ReadCurrency()
{
    if (NextValue() != vaCurrency)
        return static_cast<double>(ReadInt64());
    ReadValue();
    // Currency is fixed point with four decimals: a stored 123456 gives 12.3456.
    return static_cast<double>(FStream.ReadInt64()) / 10000.0;
}

double TReader::ReadDate()
{
    if (NextValue() != vaDate)
        return static_cast<double>(ReadInt64());
    ReadValue();
    uint64_t bits = static_cast<uint64_t>(FStream.ReadInt64());
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

int64_t TReader::ReadInt32Length()
{
    // The length is signed, and a negative value is rejected by ReadLengthPrefixed.
    return FStream.ReadInt32();
}

std::string TReader::ReadLengthPrefixed(int64_t Count)
{
    // Every length is checked against the bytes left before reading, so a corrupt length cannot
    // ask for more than the stream holds.
    if (Count < 0 || Count > FStream.Remaining())
        throw EReadError(ResourceStrings::SReadError);
    return FStream.ReadString(Count);
}

std::string TReader::ReadString()
{
    switch (ReadValue()) {
    case vaString:
        // A short string has a one-byte length, 0..255.
        return ReadLengthPrefixed(FStream.ReadUInt8());
    case vaLString:
        return ReadLengthPrefixed(ReadInt32Length());
    case vaUTF8String:
        return Utf8ToCp1250(ReadLengthPrefixed(ReadInt32Length()));
    case vaWString: {
        int64_t count = ReadInt32Length();
        // A wide length counts UTF-16 units, so 3 units are 6 bytes; the text is then narrowed to
        // the single-byte code page.
        return UnicodeToCp1250(BytesToUtf16(ReadLengthPrefixed(count < 0 ? -1 : count * 2)));
    }
    default:
        PropValueError();
    }
}

std::u16string TReader::ReadWideString()
{
    switch (NextValue()) {
    case vaWString: {
        ReadValue();
        int64_t count = ReadInt32Length();
        return BytesToUtf16(ReadLengthPrefixed(count < 0 ? -1 : count * 2));
    }
    case vaUTF8String:
        ReadValue();
        return Utf8ToUtf16(ReadLengthPrefixed(ReadInt32Length()));
    default:
        // Any other tag is read as a narrow string and widened from the code page.
        return Cp1250ToUnicode(ReadString());
    }
}

std::string TReader::ReadIdent()
{
    // vaIdent is followed by a short string; the four word tags stand for their words and carry no
    // bytes.
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    case vaNull:
        return "Null";
    default:
        PropValueError();
    }
}

std::string TReader::ReadStr()
{
    // No tag here: just a one-byte length and the bytes, as used for class names, component names
    // and property names.
    return ReadLengthPrefixed(FStream.ReadUInt8());
}

void TReader::SkipBytes(int64_t Count)
{
    if (Count < 0 || Count > FStream.Remaining())
        throw EReadError(ResourceStrings::SReadError);
    FStream.Seek(Count, TSeekOrigin::soCurrent);
}

void TReader::SkipValue()
{
    // Consumes one whole value of any type without storing it, with the same byte counts the
    // readers use; lists and collections recurse and count toward the nesting limit.
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return;
    case vaList: {
        TNestingGuard nesting(FDepth);
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    }
    case vaInt8:
        SkipBytes(1);
        return;
    case vaInt16:
        SkipBytes(2);
        return;
    case vaInt32:
    case vaSingle:
        SkipBytes(4);
        return;
    case vaExtended:
        SkipBytes(10);
        return;
    case vaInt64:
    case vaCurrency:
    case vaDate:
        SkipBytes(8);
        return;
    case vaString:
    case vaIdent:
        SkipBytes(FStream.ReadUInt8());
        return;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        SkipBytes(ReadInt32Length());
        return;
    case vaWString: {
        int64_t count = ReadInt32Length();
        SkipBytes(count < 0 ? -1 : count * 2);
        return;
    }
    case vaSet:
        // Set names are read until the empty one that ends the set.
        while (!ReadStr().empty()) {
        }
        return;
    case vaCollection: {
        TNestingGuard nesting(FDepth);
        while (!EndOfList()) {
            // Same layout as ReadCollection: an optional index, then a list of name and value
            // pairs per item.
            if (IsIntegerTag(NextValue()))
                SkipValue();
            ReadListBegin();
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
    default:
        PropValueError();
    }
}

// ----- Stream methods -----

TComponent* ReadComponent(TStream& Stream, TComponent* Instance, const TClassAllowList& AllowedClasses)
{
    // The reader lives only for this call; with a null Instance the new root has no owner and the
    // caller takes it.
    TReader reader(Stream, AllowedClasses);
    return reader.ReadRootComponent(Instance);
}

std::unique_ptr<TComponent> ReadNewComponent(TStream& Stream, const TClassAllowList& AllowedClasses)
{
    TReader reader(Stream, AllowedClasses);
    // On failure ReadRootComponent has already deleted the new root and throws, so nothing is
    // handed over.
    return std::unique_ptr<TComponent>(reader.ReadRootComponent(nullptr));
}

void ReadCollection(TStream& Stream, TCollection* Collection)
{
    TReader reader(Stream);
    // A standalone collection starts with its vaCollection tag; a mismatch throws from outside
    // Guarded, before any item is read.
    reader.CheckValue(vaCollection);
    reader.ReadCollection(Collection);
}
