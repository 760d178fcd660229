/*
 * Draws a captioned, etched frame around child controls and handles the caption's accelerator key.
 * AdjustClientRect reserves the caption's text height plus a 2-pixel margin, so children are laid
 * out below the caption line. Paint draws that frame and caption. Dispatch reacts to caption and
 * font changes so the paint and the layout follow them.
 */
#include "platform/ui/GroupBox.h"

#include <cstdint>
#include <string>

#include "platform/ui/Hotkey.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                     csSetCaption,      csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 105;
    FColor = clBtnFace;
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    // Children start below the caption: with a text height of 16 and a client rect of
    // (0,0,185,105), the result is (2,18,183,103).
    Rect.Top += canvas.TextHeight("0");
    Rect.Left += 2, Rect.Top += 2, Rect.Right -= 2, Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint()
{
    TCanvas& canvas = *GetCanvas();
    canvas.SetFont(*Font());
    const int32_t height = canvas.TextHeight("0");
    // The frame's top edge runs through the middle of the caption line; a height of 16 puts it at
    // y = 7.
    TRect frame = Rect(0, height / 2 - 1, Width(), Height());
    canvas.DrawEdge(frame, EDGE_ETCHED, BF_RECT);
    const std::string text = Caption();
    if (text.empty())
        return;
    TRect r = Rect(8, 0, 8, height);
    // DT_CALCRECT only measures, widening r from x = 8 to the caption's width. The fill below then
    // hides the frame line behind the text before the text is drawn over it with a clear brush.
    canvas.DrawText(text, r, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(r);
    canvas.Brush().SetStyle(bsClear);
    if (!Enabled())
        canvas.Font().SetColor(clGrayText);
    canvas.DrawText(text, r, DT_LEFT | DT_SINGLELINE);
}

void TCustomGroupBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        // WParam is taken as the character code. On a match, focus passes on through SelectNext
        // starting from no control, and Result 1 stops the base from handling the key.
        if (IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && CanFocus()) {
            SelectNext(nullptr, true, true);
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        break;
    case CM_TEXTCHANGED:
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // Realign runs after the base handles the new font, so AdjustClientRect lays children out
        // with the new caption height.
        Realign();
        break;
    default:
        TCustomControl::Dispatch(Message);
        break;
    }
}
