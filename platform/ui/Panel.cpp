/*
 * Implements the panel's layout and drawing. Each setter stores a clamped value and then repaints:
 * alignment only invalidates, while the frame setters go through Changed, which also realigns the
 * children. AdjustClientRect shrinks the client area by the same layers that Paint draws: a single
 * border, then the outer bevel, then a border in the panel colour, then the inner bevel. Because
 * of this, children never overlap the frame. Paint fills what is left and draws the caption on one
 * line, centred vertically.
 */
#include "platform/ui/Panel.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/StdWidgets.h"

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csOpaque,          csDoubleClicks, csReplicatable};
    // Default size 185x41; Color and Brush both start as clBtnFace, and ParentColor is off so the
    // parent's colour does not replace it.
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
    Brush()->SetColor(clBtnFace);
}

// Realign comes first because a changed frame changes AdjustClientRect's inset, which moves
// aligned children; Invalidate then redraws the frame itself.
void TCustomPanel::Changed()
{
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    Changed();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    Changed();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    // A bevel is at least one pixel wide, so 0 or a negative value becomes 1.
    FBevelWidth = std::max(1, Value);
    Changed();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value)
{
    FBorderWidth = std::max(0, Value);
    Changed();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    // Any style other than bsSingle is stored as bsNone, so later code tests only for bsSingle.
    FBorderStyle = Value == bsSingle ? bsSingle : bsNone;
    Changed();
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // The inset is the sum of every frame layer. For example, BorderWidth 3, a single border, and
    // both bevels at width 2 give 3+2+2+2 = 9, so a client rect of (0,0,185,41) becomes
    // (9,9,176,32).
    int32_t inset = FBorderWidth;
    if (FBorderStyle == bsSingle)
        inset += 2;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    Rect.Left += inset, Rect.Top += inset, Rect.Right -= inset, Rect.Bottom -= inset;
}

namespace {

// Lowered puts shadow on top and highlight below, and raised does the reverse; bvSpace draws both
// edges in the face colour. Callers never pass bvNone.
void BevelColors(TBevelCut Bevel, TColor& Top, TColor& Bottom)
{
    Top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    Bottom = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    if (Bevel == bvSpace)
        Top = Bottom = clBtnFace;
}

} // namespace

void TCustomPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect rect = ClientRect();
    // The sunken edge drawn here is matched by the 2-pixel inset for bsSingle in AdjustClientRect.
    if (FBorderStyle == bsSingle)
        canvas.DrawEdge(rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TColor top = clBtnFace, bottom = clBtnFace;
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    // The border band uses the panel's own colour on both edges, so it looks like padding between
    // the two bevels.
    Frame3D(canvas, rect, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    canvas.Brush().SetStyle(bsClear);
    canvas.SetFont(*Font());
    const int32_t height = canvas.TextHeight("W");
    // Centres a one-line band of text height. For example, Top 1, Bottom 40 and height 13 give Top
    // (40+1-13)/2 = 14 and Bottom 27.
    rect.Top = (rect.Bottom + rect.Top - height) / 2;
    rect.Bottom = rect.Top + height;
    // Indexed by the TAlignment value, so this array's order must follow that enum's order.
    static const uint32_t alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    canvas.DrawText(Caption(), rect, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | alignments[FAlignment]);
}

void TCustomPanel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // A text change needs only a repaint of the caption and is not passed on to the base class.
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    case CM_FONTCHANGED:
        // The base class handles the font change first, and the repaint then draws the caption
        // with the new font.
        TCustomControl::Dispatch(Message);
        Invalidate();
        break;
    default:
        TCustomControl::Dispatch(Message);
        break;
    }
}

// The defaults given here match the field initialisers, so a value equal to its default must be
// the same in both places.
void TCustomPanel::DeclareProperties(TProperties<TCustomPanel>& P)
{
    P.Enumeration("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, AlignmentNames)
        .Default(taCenter);
    P.Enumeration("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, BevelCutNames)
        .Default(bvNone);
    P.Enumeration("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, BevelCutNames)
        .Default(bvRaised);
    P.Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    P.Integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0);
    P.String("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption);
    P.Boolean("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
}
