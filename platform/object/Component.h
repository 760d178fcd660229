#pragma once

#include "platform/base/EnumSet.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"

QVX_DECLARE_EXCEPTION(EComponentError, Exception);

namespace ResourceStrings {
inline constexpr const char* SInvalidName = "'%s' is not a valid component name";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
} // namespace ResourceStrings

enum TOperation { opInsert, opRemove };

// csFreeNotification: some component asked to hear when this one is freed.
enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csFreeNotification };

// The state flags of a component.
using TComponentState = TEnumSet<TComponentStateItem>;

class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;

// A persistent object with an owner and a name. The owner frees its components, the last inserted
// first. Components that keep a pointer to another component outside their owner ask it for
// FreeNotification and drop the pointer in Notification(..., opRemove).
class TComponent : public TPersistent {
    QVX_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    template <class S> static TClassFactory FactoryFor()
    {
        if constexpr (std::is_constructible_v<S, TComponent*> && !std::is_abstract_v<S>)
            return {[](TObject* Owner) -> TObject* { return new S(static_cast<TComponent*>(Owner)); },
                    TFactoryKind::fkOwner};
        else
            return {};
    }

    TComponent* Owner() const { return FOwner; }
    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    // EListError "List index out of bounds (%d)" out of range.
    TComponent* Components(int32_t Index) const;
    // The position among the owner's components; -1 without an owner.
    int32_t ComponentIndex() const;
    void SetComponentIndex(int32_t Value);

    const std::string& Name() const { return FName; }
    // A valid identifier (or empty), unique (case ignored) among the owner's components; else
    // EComponentError.
    virtual void SetName(const std::string& NewName);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }

    // The owned component of that name (case ignored); nullptr when none or Name is empty.
    TComponent* FindComponent(std::string_view AName) const;

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees the owned components, the last inserted first.
    void DestroyComponents();
    // Marks this component and its components as being destroyed.
    void Destroying();

    // Asks this component to tell AComponent (through Notification) when it is freed, and the
    // other way round.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value, bool SetChildren = true);

    // The components written after this one's properties in a component stream; the default
    // writes none (forms and containers list what they hold).
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root) {}
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // Called for a component read as a child of Parent.
    virtual void SetParentComponent(TComponent* Parent) {}

    std::string GetNamePath() override;

    static void DeclareProperties(TProperties<TComponent>& P);

protected:
    // AComponent was inserted into or removed from this component's owner, or a component this one
    // watches is being freed. The default drops the free notification and passes the news on to
    // the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called once a read has finished with every component it read.
    virtual void Loaded();
    // Reads the component's properties and children (the reader calls this).
    virtual void ReadState(TReader& Reader);
    virtual void WriteState(TWriter& Writer);
    // Raises EComponentError when NewName is taken among this component's components.
    virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName);
    TPersistent* GetOwner() override { return FOwner; }

    void SetComponentStateItem(TComponentStateItem Item, bool On);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    int32_t FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;

    friend class TReader;
    friend class TWriter;
};

// True for an identifier: a letter or "_", then letters, digits or "_" (ASCII).
bool IsValidIdent(std::string_view Ident);
