#pragma once

#include <string>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Control.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"

// Aligned controls of windows built in code: owned by the window, under their designed names (so that
// FindComponent and stored properties find them). Controls at fixed bounds are placed by PlaceControl.

template <class T>
T* NewControl(TComponent* Owner, TWinControl* Parent, const std::string& Name, TAlign Align)
{
    auto* control = new T(Owner);
    control->SetName(Name);
    control->SetParent(Parent);
    control->SetAlign(Align);
    return control;
}

// A panel that only holds other controls: no caption, no bevel.
inline TPanel* NewPlainPanel(TComponent* Owner, TWinControl* Parent, const std::string& Name, TAlign Align)
{
    auto* panel = NewControl<TPanel>(Owner, Parent, Name, Align);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    return panel;
}

// A memo that shows text: read-only, wrapped, with a vertical scroll bar.
inline TMemo* NewReadOnlyMemo(TComponent* Owner, TWinControl* Parent, const std::string& Name, TAlign Align)
{
    auto* memo = NewControl<TMemo>(Owner, Parent, Name, Align);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetWordWrap(true);
    return memo;
}

inline TTabSheet* NewTabSheet(TPageControl* PageControl, const std::string& Name, const std::string& Caption)
{
    auto* sheet = new TTabSheet(PageControl->Owner());
    sheet->SetName(Name);
    sheet->SetCaption(Caption);
    sheet->SetPageControl(PageControl);
    return sheet;
}

// A splitter 3 pixels thick, aligned like the control it sizes and placed on its inner side.
inline TSplitter* NewSplitter(TComponent* Owner, const std::string& Name, TControl* Sized)
{
    // Unaligned while it is placed: an aligned control takes the size its alignment gives.
    auto* splitter = NewControl<TSplitter>(Owner, Sized->Parent(), Name, alNone);
    const TAlign align = Sized->Align();
    if (align == alLeft || align == alRight)
        splitter->SetBounds(align == alLeft ? Sized->Left() + Sized->Width() : Sized->Left() - 3,
                            Sized->Top(), 3, Sized->Height());
    else
        splitter->SetBounds(Sized->Left(), align == alTop ? Sized->Top() + Sized->Height() : Sized->Top() - 3,
                            Sized->Width(), 3);
    splitter->SetAlign(align);
    return splitter;
}

// Esc closes the window whichever of its controls has the keyboard: for windows that only show
// something and have no button to close them.
inline void CloseOnEscape(TForm* Form)
{
    Form->KeyPreview = true;
    Form->OnKeyDown = [Form](TObject*, uint16_t& Key, TShiftState) {
        if (Key != VK_ESCAPE)
            return;
        Key = 0;
        Form->Close();
    };
}
