#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ComboBoxMessages.h"
#include "platform/ui/ListControl.h"

class TEditMenu;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
inline const TEnumNames<TComboBoxStyle> ComboBoxStyleNames{
    "TComboBoxStyle",
    {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};

// A combo box. The user's choice from the list sets Text and fires OnClick, then OnSelect (or
// OnChange when there is no OnSelect); typing in the edit part fires OnChange. Changes the program
// makes fire nothing.
class TCustomComboBox : public TCustomListControl {
    QVX_CLASS(TCustomComboBox, TCustomListControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t Value) override;
    int32_t DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int32_t Value);
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);
    int32_t SelStart();
    void SetSelStart(int32_t Value);
    int32_t SelLength();
    void SetSelLength(int32_t Value);
    std::string SelText();
    void SelectAll();
    // Whether the edit part takes typing (drop-down and simple styles).
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomComboBox>& P);

protected:
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    bool IsOwnerDraw() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    bool IsVariableHeight() const override { return FStyle == csOwnerDrawVariable; }
    void ItemsInserted(int32_t Index) override;
    void ItemDeleted(int32_t Index) override;
    void ItemChanged(int32_t Index) override;
    void ItemsReset() override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;

private:
    void UserSelected(int32_t Index);
    void EditTextChanged();
    std::string EditText() const;

    TComboBoxStyle FStyle = csDropDown;
    int32_t FItemIndex = -1;
    int32_t FDropDownCount = 8;
    int32_t FMaxLength = 0;
    // The menu of the edit part when the program gives the combo box none (made on first use).
    std::unique_ptr<TEditMenu> FEditMenu;
};

class TComboBox : public TCustomComboBox {
    QVX_CLASS(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};
