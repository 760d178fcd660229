/*
 * Paints the status bar. Paint fills the client area, then draws either SimpleText as one line or
 * each panel in order: its rectangle from PanelRect, its bevel, then its text or, for an
 * owner-drawn panel, a call to DrawPanel. The setters only store and invalidate, so every layout
 * decision is made again in the next Paint.
 */
#include "platform/ui/StatusBar.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FColor = clBtnFace;
    FParentColor = false;
    Brush()->SetColor(clBtnFace);
    FHeight = 19;
    FWidth = 200;
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value)
{
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& Value)
{
    FSimpleText = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    FSizeGrip = Value;
    Invalidate();
}

TRect TStatusBar::PanelRect(int32_t Index) const
{
    const int32_t count = FPanels->Count();
    if (Index < 0 || Index >= count)
        return {};
    // Each panel starts where the widths before it end. Example: widths 50, 60 and 80 on a bar 200
    // wide give 0..50, 50..110 and, for the last panel, 110..200; if the earlier widths already
    // pass 200, the last panel's right is clamped to its left and it is empty.
    int32_t left = 0;
    for (int32_t i = 0; i < Index; ++i)
        left += FPanels->Items(i)->Width();
    // The last panel reaches to the right edge.
    const int32_t right =
        Index == count - 1 ? std::max(left, Width()) : left + FPanels->Items(Index)->Width();
    return Rect(left, 2, right, Height());
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
    // With no handler an owner-drawn panel shows only its bevel.
    if (OnDrawPanel)
        OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint()
{
    TCanvas& canvas = *Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    canvas.SetFont(*Font());
    // Indexed by the panel's alignment value, in the order left, right, centre.
    static const uint32_t alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    if (FSimplePanel) {
        TRect rect = Rect(2, 2, Width() - 2, Height());
        canvas.Brush().SetStyle(bsClear);
        canvas.DrawText(FSimpleText, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    for (int32_t i = 0; i < FPanels->Count(); ++i) {
        TStatusPanel* panel = FPanels->Items(i);
        TRect rect = PanelRect(i);
        // Skips empty rectangles, such as a last panel pushed past the bar's width.
        if (rect.Right <= rect.Left)
            continue;
        // BF_ADJUST shrinks rect to the inside of the edge, so text and owner drawing stay within
        // the bevel.
        if (panel->Bevel() != pbNone)
            canvas.DrawEdge(rect, panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                            BF_RECT | BF_ADJUST);
        if (panel->Style() == psOwnerDraw) {
            DrawPanel(panel, rect);
            continue;
        }
        canvas.Brush().SetStyle(bsClear);
        TRect text = Rect(rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom);
        canvas.DrawText(panel->Text(), text,
                        alignments[panel->Alignment()] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.Brush().SetStyle(bsSolid);
    }
}

void TStatusBar::DeclareProperties(TProperties<TStatusBar>& P)
{
    P.Object("Panels", &TStatusBar::Panels);
    P.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    P.String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    P.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    P.Event("OnDrawPanel", &TStatusBar::OnDrawPanel);
}
