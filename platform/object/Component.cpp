/*
 * Implements component ownership, naming and free notification. An owner keeps its components in
 * FComponents; InsertComponent and RemoveComponent check names and call the owner's Notification,
 * and Insert and Remove then update the list and FOwner. Components with different owners register
 * each other in FFreeNotifies, so a freed component can call Notification(opRemove) on each
 * watcher to make it drop its pointer. Destruction marks the whole subtree csDestroying, then
 * tells watchers, then frees owned components last-first, and only then leaves its own owner.
 */
#include "platform/object/Component.h"

#include <algorithm>

#include "platform/base/AnsiText.h"
#include "platform/base/Format.h"
#include "platform/object/Reader.h"
#include "platform/object/Writer.h"

bool IsValidIdent(std::string_view Ident)
{
    if (Ident.empty())
        return false;
    // ASCII only, with "_" counted as a letter: "_a1" passes, "1a" and "a-b" fail.
    auto isAlpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    if (!isAlpha(Ident[0]))
        return false;
    return std::all_of(Ident.begin() + 1, Ident.end(),
                       [&](char C) { return isAlpha(C) || (C >= '0' && C <= '9'); });
}

// A new component has an empty name, and FindComponent never matches an empty name, so joining the
// owner cannot raise a duplicate-name error here.
TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Everyone watching this component forgets it; they may unregister others meanwhile.
    while (!FFreeNotifies.empty()) {
        TComponent* watcher = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        watcher->RemoveNotification(this);
        watcher->Notification(this, opRemove);
    }
    // Owned components go before this one leaves its owner, so they are freed while the owner link
    // still holds.
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int32_t Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FComponents[static_cast<size_t>(Index)];
}

int32_t TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    auto& siblings = FOwner->FComponents;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // An owner whose list lacks this component also gives -1.
    return it == siblings.end() ? -1 : static_cast<int32_t>(it - siblings.begin());
}

void TComponent::SetComponentIndex(int32_t Value)
{
    int32_t current = ComponentIndex();
    if (current < 0)
        return;
    auto& siblings = FOwner->FComponents;
    // Out-of-range targets are pinned to the ends. With 3 siblings, 10 becomes 2 and -5 becomes 0.
    Value = std::clamp(Value, 0, static_cast<int32_t>(siblings.size()) - 1);
    if (Value == current)
        return;
    // Erasing first shortens the list by one, so inserting at Value leaves the component exactly
    // at Value. Moving A in [A,B,C] to 2 gives [B,C] and then [B,C,A].
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + Value, this);
}

void TComponent::SetName(const std::string& NewName)
{
    // The comparison is exact, so a change in case only still goes through validation, and
    // ValidateRename then lets it pass.
    if (FName == NewName)
        return;
    // An empty name is always allowed.
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format(ResourceStrings::SInvalidName, {NewName}));
    // Without an owner, nothing checks uniqueness. The default ValidateRename returns at once for
    // a null AComponent, though an override may still refuse.
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    if (AName.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName, AName))
            return component;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName)
{
    // The SameText test keeps a case-only rename ("Button1" to "BUTTON1") from finding the
    // component itself. The owner test limits the check to this component's own children.
    if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
        throw EComponentError(Format(ResourceStrings::SDuplicateName, {NewName}));
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner == this)
        return;
    // The duplicate check runs before the component leaves its previous owner, so a refused move
    // leaves it where it was.
    if (FindComponent(AComponent->FName))
        throw EComponentError(Format(ResourceStrings::SDuplicateName, {AComponent->FName}));
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    // Notification runs after Insert, so the components told already see AComponent in the list.
    // RemoveComponent notifies before Remove for the same reason.
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    // FOwner is cleared even when the list did not hold the component.
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // A component others watch leaves through RemoveComponent, so its siblings hear of it too.
        if (instance->FComponentState.Contains(csFreeNotification))
            RemoveComponent(instance);
        else
            Remove(instance);
        // Remove has already nulled the child's FOwner, so its destructor does not call
        // RemoveComponent again.
        delete instance;
    }
}

void TComponent::Destroying()
{
    // The flag stops a second descent into an already marked subtree.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState = FComponentState + csDestroying;
    for (TComponent* component : FComponents)
        component->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // Components of the same owner hear of each other through the owner, which is told to pass
    // the news on when this one goes.
    FComponentState = FComponentState + csFreeNotification;
    // Siblings keep no list entry for each other. DestroyComponents sends a flagged child through
    // RemoveComponent, which broadcasts its removal to all siblings.
    if (FOwner && AComponent->FOwner == FOwner)
        return;
    // Registration is mutual and ends on the second visit. A->FreeNotification(B) adds B and calls
    // B->FreeNotification(A), which adds A and calls back. A then finds B already listed and
    // stops.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end())
        FFreeNotifies.erase(it);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A component told may free others; walk by index and re-check.
    for (size_t i = FComponents.size(); i-- > 0;)
        if (i < FComponents.size())
            FComponents[i]->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    SetComponentStateItem(csDesigning, Value);
    if (SetChildren)
        for (TComponent* component : FComponents)
            component->SetDesigning(Value, true);
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On)
{
    FComponentState = On ? FComponentState + Item : FComponentState - Item;
}

void TComponent::Loaded()
{
    // Only csLoading is cleared; the other state flags stay as they were.
    SetComponentStateItem(csLoading, false);
}

void TComponent::ReadState(TReader& Reader)
{
    Reader.ReadData(this);
}

void TComponent::WriteState(TWriter& Writer)
{
    Writer.WriteData(this);
}

std::string TComponent::GetNamePath()
{
    return FName;
}

void TComponent::DeclareProperties(TProperties<TComponent>& P)
{
    // The name is written in the component's record, not as a property.
    P.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    // With Default(0), a Tag of 0 counts as the default value.
    P.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}
