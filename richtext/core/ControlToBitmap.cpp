/*
 * Draws a picture of a window control, at its own size, into a new bitmap for printing. Push
 * buttons, edit boxes and memos are drawn from their properties; a panel paints itself and then
 * has each visible child drawn into a bitmap of its own, placed at the child's position, so
 * nesting is followed to any depth. Any other control gets a paint message with the canvas. The
 * bitmap starts white, so parts a control does not paint stay white.
 */
#include "richtext/core/ControlToBitmap.h"

#include <algorithm>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Panel.h"

namespace {

// Declared ahead because DrawPanel calls it for each child, and it calls DrawPanel for nested
// panels.
void DrawInto(TControl& Control, TCanvas& Canvas);

void DrawButton(TButton& Button, TCanvas& Canvas)
{
    TRect Face = Rect(0, 0, Button.Width(), Button.Height());
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(Face);
    // The raised edge is drawn after the face is filled, and the caption after both, with a clear
    // brush so the face shows through.
    Canvas.DrawEdge(Face, EDGE_RAISED, BF_RECT);
    Canvas.SetFont(*Button.Font());
    Canvas.Brush().SetStyle(bsClear);
    TRect Text = Rect(0, 0, Button.Width(), Button.Height());
    Canvas.DrawText(Button.Caption(), Text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The frame of an edit box or memo; Client is what lies inside it.
void DrawEditFrame(TCustomEdit& Edit, TCanvas& Canvas, TRect& Client)
{
    Client = Rect(0, 0, Edit.Width(), Edit.Height());
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Edit.Color());
    Canvas.FillRect(Client);
    // A single border takes a sunken edge and insets the text by 3 pixels on each side and 2
    // pixels at top and bottom; with no border the inset is 1 pixel on each side.
    if (Edit.BorderStyle() == bsSingle) {
        TRect Frame = Client;
        Canvas.DrawEdge(Frame, EDGE_SUNKEN, BF_RECT);
        Client = Rect(Client.Left + 3, Client.Top + 2, Client.Right - 3, Client.Bottom - 2);
    } else {
        Client = Rect(Client.Left + 1, Client.Top + 1, Client.Right - 1, Client.Bottom - 1);
    }
    Canvas.SetFont(*Edit.Font());
    Canvas.Brush().SetStyle(bsClear);
}

void DrawEdit(TCustomEdit& Edit, TCanvas& Canvas)
{
    TRect Client;
    DrawEditFrame(Edit, Canvas, Client);
    std::string Text = Edit.Text();
    // The password character replaces every byte of the text, so the mask keeps the text's byte
    // length.
    if (Edit.PasswordChar() != '\0')
        Text.assign(Text.size(), Edit.PasswordChar());
    Canvas.DrawText(Text, Client, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawMemo(TCustomMemo& Memo, TCanvas& Canvas)
{
    TRect Client;
    DrawEditFrame(Memo, Canvas, Client);
    uint32_t Align = DT_LEFT;
    if (Memo.Alignment() == taRightJustify)
        Align = DT_RIGHT;
    else if (Memo.Alignment() == taCenter)
        Align = DT_CENTER;
    // Memo text wraps at word breaks within the client area and follows the memo's alignment, left
    // by default.
    Canvas.DrawText(Memo.Text(), Client, Align | DT_WORDBREAK | DT_NOPREFIX);
}

void DrawPanel(TCustomPanel& Panel, TCanvas& Canvas)
{
    // The panel paints its own face with the canvas handed over in the message's wParam before its
    // children are drawn on top of it.
    Panel.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&Canvas), 0);
    for (int32_t i = 0; i < Panel.ControlCount(); ++i) {
        TControl& Child = *Panel.Controls(i);
        // Hidden children and children with no area are skipped, so no empty bitmap is made.
        if (!Child.Visible() || Child.Width() <= 0 || Child.Height() <= 0)
            continue;
        TBitmap Picture(Child.Width(), Child.Height());
        DrawInto(Child, Picture.Canvas());
        Canvas.Draw(Child.Left(), Child.Top(), Picture);
    }
}

void DrawInto(TControl& Control, TCanvas& Canvas)
{
    // Memos are tested before edit boxes, since a memo also passes the edit box test and would
    // otherwise be drawn as one line.
    if (auto* Button = dynamic_cast<TButton*>(&Control))
        DrawButton(*Button, Canvas);
    else if (auto* Memo = dynamic_cast<TCustomMemo*>(&Control))
        DrawMemo(*Memo, Canvas);
    else if (auto* Edit = dynamic_cast<TCustomEdit*>(&Control))
        DrawEdit(*Edit, Canvas);
    else if (auto* Panel = dynamic_cast<TCustomPanel*>(&Control))
        DrawPanel(*Panel, Canvas);
    else
        Control.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&Canvas), 0);
}

} // namespace

std::unique_ptr<TBitmap> DrawControlToBitmap(TControl& Control)
{
    // A control with zero or negative size still gets a 1 by 1 bitmap.
    auto Picture = std::make_unique<TBitmap>(std::max(Control.Width(), 1), std::max(Control.Height(), 1));
    Picture->Canvas().Brush().SetStyle(bsSolid);
    Picture->Canvas().Brush().SetColor(clWhite);
    Picture->Canvas().FillRect(Rect(0, 0, Picture->Width(), Picture->Height()));
    DrawInto(Control, Picture->Canvas());
    return Picture;
}
