#pragma once

#include <cstdint>

#include "platform/ui/StdCtrls.h"

// The three faces an owner-drawn combo box can have: an edit field over a drop-down list, an edit
// field over a list that is always open, or a drop-down list without an edit field.
enum TOwnerDrawComboStyle { ocsDropDown, ocsSimple, ocsDropDownList };
inline const TEnumNames<TOwnerDrawComboStyle> OwnerDrawComboStyleNames{
    "TOwnerDrawComboStyle", {"ocsDropDown", "ocsSimple", "ocsDropDownList"}};

// A combo box whose items are always drawn by the program, with one item height taken from its
// font. Descendants fill the list (PopulateList) whenever the window is made and draw the items.
class TOwnerDrawComboBox : public TCustomComboBox {
    QVX_CLASS(TOwnerDrawComboBox, TCustomComboBox)
public:
    explicit TOwnerDrawComboBox(TComponent* AOwner);

    TOwnerDrawComboStyle Style() const { return FOwnerDrawStyle; }
    void SetStyle(TOwnerDrawComboStyle Value);

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TOwnerDrawComboBox>& P);

protected:
    // The font's text height + 1, at least 9.
    virtual int32_t GetItemHeight();
    // Fills the item list; called whenever the window is made.
    virtual void PopulateList() {}
    // The height of text in the control's font.
    int32_t FontTextHeight();

    bool IsOwnerDraw() const override { return true; }
    bool IsVariableHeight() const override { return false; }
    void CreateWnd() override;

private:
    TOwnerDrawComboStyle FOwnerDrawStyle = ocsDropDownList;
};
