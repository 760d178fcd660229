/*
 * Maps the owner-drawn style to a native combo style and gives every item one height taken from
 * the font. A font change recomputes the height and, once a handle exists, makes the window again,
 * which reruns CreateWnd and so refills the list.
 */
#include "controls/OwnerDrawComboBox.h"

#include <QImage>

#include "controls/ControlUtils.h"
#include "platform/graphics/Canvas.h"

namespace {

// Any value but the first two gives csDropDownList.
TComboBoxStyle NativeStyle(TOwnerDrawComboStyle Style)
{
    switch (Style) {
    case ocsDropDown:
        return csDropDown;
    case ocsSimple:
        return csSimple;
    case ocsDropDownList:
        break;
    }
    return csDropDownList;
}

} // namespace

TOwnerDrawComboBox::TOwnerDrawComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    TCustomComboBox::SetStyle(NativeStyle(FOwnerDrawStyle));
}

void TOwnerDrawComboBox::SetStyle(TOwnerDrawComboStyle Value)
{
    if (FOwnerDrawStyle == Value)
        return;
    FOwnerDrawStyle = Value;
    TCustomComboBox::SetStyle(NativeStyle(Value));
}

int32_t TOwnerDrawComboBox::FontTextHeight()
{
    // A 1×1 scratch image gives a canvas to measure with, without needing the control's window.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.SetFont(*Font());
    const int32_t height = canvas.TextHeight("0");
    canvas.Release();
    return height;
}

int32_t TOwnerDrawComboBox::GetItemHeight()
{
    // A text height of 13 gives 14; a text height of 6 still gives 9.
    return IntMax(FontTextHeight() + 1, 9);
}

void TOwnerDrawComboBox::CreateWnd()
{
    // The height is set before the base class makes the window, and the list is filled only once
    // the window exists.
    SetItemHeight(GetItemHeight());
    TCustomComboBox::CreateWnd();
    PopulateList();
}

void TOwnerDrawComboBox::Dispatch(TMessage& Message)
{
    TCustomComboBox::Dispatch(Message);
    if (Message.Msg == CM_FONTCHANGED) {
        // The item height follows the font; the window is made again with it.
        SetItemHeight(GetItemHeight());
        if (HandleAllocated())
            RecreateWnd();
    }
}

void TOwnerDrawComboBox::DeclareProperties(TProperties<TOwnerDrawComboBox>& P)
{
    P.Enumeration("Style", &TOwnerDrawComboBox::Style, &TOwnerDrawComboBox::SetStyle,
                  OwnerDrawComboStyleNames)
        .Default(ocsDropDownList);
}
