#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/ListBoxMessages.h"
#include "platform/ui/ListControl.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
inline const TEnumNames<TListBoxStyle> ListBoxStyleNames{
    "TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}};

// A list box. A selection the user makes fires OnClick; the program's changes fire nothing.
class TCustomListBox : public TCustomListControl {
    QVX_CLASS(TCustomListBox, TCustomListControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    // The focused item (in a multi-select list the item with the focus frame).
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t Value) override;
    bool Selected(int32_t Index) const;
    void SetSelected(int32_t Index, bool Value);
    int32_t SelCount() const;
    int32_t TopIndex() const;
    void SetTopIndex(int32_t Value);
    // The item at a client point; -1 (or with Existing false the count) when there is none.
    int32_t ItemAtPos(TPoint Pos, bool Existing);
    TRect ItemRect(int32_t Index);
    void ClearSelection();
    void SelectAll();

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomListBox>& P);

protected:
    bool IsOwnerDraw() const override { return FStyle != lbStandard; }
    bool IsVariableHeight() const override { return FStyle == lbOwnerDrawVariable; }
    void ItemsInserted(int32_t Index) override;
    void ItemDeleted(int32_t Index) override;
    void ItemChanged(int32_t Index) override;
    void ItemsReset() override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;

private:
    void ApplySelectionMode();
    void UserSelectionChanged();

    TListBoxStyle FStyle = lbStandard;
    TBorderStyle FBorderStyle = bsSingle;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int32_t FItemIndex = -1;
    std::vector<bool> FSelected; // kept for the list without a window
    int32_t FTopIndex = 0;
};

class TListBox : public TCustomListBox {
    QVX_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};
