/*
 * A combo box that lists the sixteen basic colours and paints each item itself. Each item keeps
 * its colour as the integer value of its object pointer. The casts back to TColor in
 * SelectColorItem, ColorValue, Click and DrawItem depend on that. FColorValue holds the chosen
 * colour: Click, Change and SetColorValue update it and fire OnChange through DoChange, which
 * stays quiet while the component is loading. ColorNames only changes the item texts that
 * ColorText hands to PopulateList; a change to the names remakes the window.
 */
#include "controls/ColorComboBox.h"

#include "platform/base/NumberText.h"
#include "platform/graphics/Canvas.h"

// The order here is the list order, so ColorNames entry i renames BasicColors[i].
const TColor TColorComboBox::BasicColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

std::string ColorNameWithoutPrefix(TColor Color)
{
    // For example "clTeal" becomes "Teal". The size check keeps a name that is exactly "cl".
    std::string name = ColorToString(Color);
    if (name.size() > 2 && name.compare(0, 2, "cl") == 0)
        name.erase(0, 2);
    return name;
}

TColorComboBox::TColorComboBox(TComponent* AOwner)
    : TOwnerDrawComboBox(AOwner), FColorNames(std::make_unique<TStringList>())
{
    FColorNames->OnChange = [this](TStrings*) { ColorNamesChanged(this); };
}

TColorComboBox::~TColorComboBox() = default;

std::string TColorComboBox::ColorText(int32_t Index) const
{
    // Index is not range-checked against BasicColors, so callers must pass 0 to 15. A names entry
    // is used only when it exists and is not empty.
    if (Index < FColorNames->Count() && !FColorNames->Get(Index).empty())
        return FColorNames->Get(Index);
    return ColorNameWithoutPrefix(BasicColors[Index]);
}

void TColorComboBox::PopulateList()
{
    Items()->BeginUpdate();
    Items()->Clear();
    for (int32_t i = 0; i < 16; ++i)
        Items()->AddObject(ColorText(i), reinterpret_cast<TObjectPtr>(static_cast<intptr_t>(BasicColors[i])));
    Items()->EndUpdate();
    // Clear dropped the selection, so the stored colour is selected again after refilling.
    SelectColorItem();
}

// Selects the item of the stored colour; without one the list selects nothing and a box with an
// edit field shows the colour's name.
void TColorComboBox::SelectColorItem()
{
    for (int32_t i = 0; i < Items()->Count(); ++i)
        if (static_cast<TColor>(reinterpret_cast<intptr_t>(Items()->Objects(i))) == FColorValue) {
            SetItemIndex(i);
            return;
        }
    SetItemIndex(-1);
    if (Style() != ocsDropDownList)
        SetText(ColorNameWithoutPrefix(FColorValue));
}

TColor TColorComboBox::ColorValue()
{
    // Typed text counts only when there is an edit field and no item is selected. It is tried
    // first as an item text, then as a number ("255" gives 255), and otherwise the stored colour
    // is kept.
    if (Style() == ocsDropDownList || ItemIndex() >= 0)
        return FColorValue;
    const std::string text = Text();
    for (int32_t i = 0; i < Items()->Count(); ++i)
        if (Items()->Get(i) == text)
            return static_cast<TColor>(reinterpret_cast<intptr_t>(Items()->Objects(i)));
    int32_t number = 0;
    if (TryStrToInt(text, number))
        return number;
    return FColorValue;
}

void TColorComboBox::SetColorValue(TColor Value)
{
    // The early return happens only while an item is selected. With no selection, setting the same
    // value still reselects and fires OnChange.
    if (ItemIndex() >= 0 && Value == FColorValue)
        return;
    FColorValue = Value;
    SelectColorItem();
    DoChange();
}

void TColorComboBox::SetColorNames(TStrings* Value)
{
    if (Value)
        FColorNames->Assign(*Value);
    else
        FColorNames->Clear();
}

void TColorComboBox::ColorNamesChanged(TObject*)
{
    // The names apply when the window is made again; the colour stays.
    if (HandleAllocated())
        RecreateWnd();
}

void TColorComboBox::SetDisplayNames(bool Value)
{
    // Only the drawing changes, so a repaint is enough and the list is not refilled.
    if (FDisplayNames == Value)
        return;
    FDisplayNames = Value;
    Invalidate();
}

void TColorComboBox::Click()
{
    // The selected item's colour is copied into FColorValue before the base Click runs.
    if (ItemIndex() >= 0)
        FColorValue = static_cast<TColor>(reinterpret_cast<intptr_t>(Items()->Objects(ItemIndex())));
    TOwnerDrawComboBox::Click();
    DoChange();
}

void TColorComboBox::Change()
{
    // OnChange fires only when the value worked out from the text differs, so edits that keep the
    // colour raise nothing.
    const TColor value = ColorValue();
    if (value == FColorValue)
        return;
    FColorValue = value;
    DoChange();
}

void TColorComboBox::DoChange()
{
    // While the component loads, property setters such as SetColorValue change the colour without
    // calling OnChange.
    if (!ComponentState().Contains(csLoading) && OnChange)
        OnChange(this);
}

void TColorComboBox::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *Canvas();
    // The background is cleared before the index check, so an invalid index still leaves a clean
    // rectangle.
    canvas.FillRect(Rect);
    if (Index < 0 || Index >= Items()->Count())
        return;
    // With names shown, the swatch is 24 pixels wide from Left+2 and the text starts at Left+28.
    // For a 0..100 rectangle that gives a swatch at 2..26 and text at 28..100. Without names, the
    // swatch reaches Right-3.
    TRect swatch{Rect.Left + 2, Rect.Top + 2, FDisplayNames ? Rect.Left + 2 + 24 : Rect.Right - 3,
                 Rect.Bottom - 2};
    // The brush colour set for this item's state is saved, then restored after the swatch is
    // painted.
    const TColor background = canvas.Brush().Color();
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(swatch);
    canvas.Brush().SetColor(static_cast<TColor>(reinterpret_cast<intptr_t>(Items()->Objects(Index))));
    canvas.FillRect({swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
    canvas.Brush().SetColor(background);
    if (FDisplayNames) {
        TRect text{Rect.Left + 28, Rect.Top, Rect.Right, Rect.Bottom};
        // A clear brush keeps the text from painting its own background over the row.
        canvas.Brush().SetStyle(bsClear);
        canvas.DrawText(Items()->Get(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        canvas.Brush().SetStyle(bsSolid);
    }
}

void TColorComboBox::DeclareProperties(TProperties<TColorComboBox>& P)
{
    // The default clBlack matches FColorValue's initial value.
    P.Integer("ColorValue", &TColorComboBox::ColorValue, &TColorComboBox::SetColorValue)
        .Type("TColor")
        .Default(clBlack);
    P.Boolean("DisplayNames", &TColorComboBox::DisplayNames, &TColorComboBox::SetDisplayNames).Default(true);
    P.Strings("ColorNames", &TColorComboBox::ColorNames, &TColorComboBox::SetColorNames);
}
