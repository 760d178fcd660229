/*
 * Paints the tree-view window and builds drag images for its items. Paint fills the view, then
 * walks the laid-out rows from TopRow, handing each row that meets the clip rectangle to
 * PaintItem, which draws lines and buttons through PaintLines, the images and the label. Each
 * custom-draw stage goes to the parent through Notify. A handler may destroy the window or change
 * the tree, so the weak Life pointer and RowsDirty are checked after every notification, and
 * painting stops at once when either shows a change.
 */
#include "platform/ui/TreeViewImpl.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

// Painting the tree-view window.

// ----- Painting -----

void TNativeTreeView::TImpl::SwapColor(TColor& Color, TMessage& Message)
{
    // Answers with the colour it replaces, keeps the one carried in LParam and repaints with it.
    Message.Result = Color;
    Color = static_cast<TColor>(Message.LParam);
    Invalidate();
}

TColor TNativeTreeView::TImpl::WindowBk() const
{
    // A stored -1 means no colour of its own: the system window colour is used.
    return BkColor == -1 ? clWindow : BkColor;
}

TColor TNativeTreeView::TImpl::WindowText() const
{
    return TextColor == -1 ? clWindowText : TextColor;
}

void TNativeTreeView::TImpl::Paint(TCanvas& DC, const TRect& Clip)
{
    // Layout runs before the pre-paint notification so the handler sees current rows, and again
    // after it in case the handler changed the tree.
    EnsureLayout();
    // The weak copy expires if the window is destroyed while a notification handler runs; every
    // return after a notification depends on it.
    std::weak_ptr<int> life = Life;
    const TRect window = WindowRect();
    const TRect view = ViewRect();
    DC.SetFont(*Font);
    DC.Brush().SetStyle(bsSolid);
    DC.Brush().SetColor(WindowBk());
    DC.Font().SetColor(WindowText());

    TNMTVCustomDraw cd;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = &DC;
    cd.nmcd.rc = window;
    const LRESULT paint = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
    if (life.expired())
        return;
    // The parent drew everything itself; the default drawing and the post-paint stage are both
    // skipped.
    if (paint & CDRF_SKIPDEFAULT)
        return;
    EnsureLayout();

    DC.Brush().SetStyle(bsSolid);
    DC.Brush().SetColor(WindowBk());
    DC.FillRect(view);
    const int32_t height = view.Height();
    for (int32_t row = TopRow; row < static_cast<int32_t>(Rows.size()); ++row) {
        // Rows are measured from the top row, so the loop stops at the first row below the view:
        // with RowTop[TopRow] 40 and a height of 100, a row starting at 140 gives 100 and ends the
        // loop.
        if (RowTop[row] - RowTop[TopRow] >= height)
            break;
        TItem* item = Rows[row];
        const TItemParts parts = Parts(item, view);
        // Rows wholly outside the clip rectangle are skipped but still counted towards the view
        // height.
        if (parts.Row.Bottom <= Clip.Top || parts.Row.Top >= Clip.Bottom)
            continue;
        PaintItem(DC, item, parts, view, (paint & CDRF_NOTIFYITEMDRAW) != 0);
        if (life.expired())
            return;
        if (RowsDirty)
            break; // a handler changed the tree; the next paint shows it
    }
    if (InsertMark && RowOf(InsertMark) >= 0 && !RowsDirty) {
        const TItemParts parts = Parts(InsertMark, view);
        // The mark is two pixels high, centred on the row's last pixel line when it goes after the
        // item, or on its first when it goes before.
        const int32_t y = InsertMarkAfter ? parts.Row.Bottom - 1 : parts.Row.Top;
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(InsertMarkColor);
        DC.FillRect(Rect(parts.Label.Left, y - 1, view.Right, y + 1));
    }
    PaintBorder(DC, window);
    if (paint & CDRF_NOTIFYPOSTPAINT) {
        TNMTVCustomDraw post;
        post.nmcd.dwDrawStage = CDDS_POSTPAINT;
        post.nmcd.hdc = &DC;
        post.nmcd.rc = window;
        Notify(post.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

void TNativeTreeView::TImpl::PaintBorder(TCanvas& DC, const TRect& Window)
{
    TRect r = Window;
    if (ExStyle & WS_EX_CLIENTEDGE)
        DC.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    else if (Style & WS_BORDER) {
        DC.Brush().SetColor(clWindowFrame);
        DC.FrameRect(r);
    }
    // The corner between two scroll bars.
    if (VBar && HBar && VBar->isVisibleTo(Widget()) && HBar->isVisibleTo(Widget())) {
        const int32_t b = BorderWidth();
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(clBtnFace);
        DC.FillRect(Rect(Window.Right - b - ScrollBarSize, Window.Bottom - b - ScrollBarSize,
                         Window.Right - b, Window.Bottom - b));
    }
}

void TNativeTreeView::TImpl::PaintLines(TCanvas& DC, TItem* Item, const TItemParts& Parts)
{
    // The vertical middle of the row, where the horizontal connector and the button are centred.
    const int32_t mid = (Parts.Row.Top + Parts.Row.Bottom) / 2;
    const bool rootColumn = (Style & TVS_LINESATROOT) != 0;
    if (Style & TVS_HASLINES) {
        DC.Pen().SetColor(LineColor == -1 ? clGray : LineColor);
        DC.Pen().SetStyle(psDot);
        DC.Pen().SetWidth(1);
        const int32_t half = Indent / 2;
        // The item's own connector.
        if (Parts.Level > 0 || rootColumn) {
            const int32_t cx = Parts.ButtonLeft + half;
            // The very first top-level item has nothing above it, so its vertical line starts at
            // the middle rather than the row's top.
            const bool first = !Item->Prev && Item->Parent == &Root;
            DC.MoveTo(cx, first ? mid : Parts.Row.Top);
            // The line runs on to the row's bottom only when a sibling follows; the last sibling's
            // line ends just below the middle.
            DC.LineTo(cx, Item->Next ? Parts.Row.Bottom : mid + 1);
            DC.MoveTo(cx, mid);
            DC.LineTo(Parts.ButtonLeft + Indent, mid);
        }
        // The lines of the ancestors that have siblings below.
        int32_t column = Parts.ButtonLeft - Indent;
        for (TItem* p = Item->Parent; p && p != &Root; p = p->Parent) {
            // Without TVS_LINESATROOT the top level has no line column, so its items draw no line
            // for the ancestor column.
            if (p->Parent == &Root && !rootColumn)
                break;
            if (p->Next) {
                DC.MoveTo(column + half, Parts.Row.Top);
                DC.LineTo(column + half, Parts.Row.Bottom);
            }
            column -= Indent;
        }
        DC.Pen().SetStyle(psSolid);
    }
    if (Parts.HasButton) {
        const int32_t cx = Parts.ButtonLeft + Indent / 2;
        // A ButtonSize square centred on (cx, mid): with ButtonLeft 20, Indent 16 and ButtonSize
        // 9, cx is 28 and the box spans 24 to 33.
        const TRect box = Rect(cx - ButtonSize / 2, mid - ButtonSize / 2, cx - ButtonSize / 2 + ButtonSize,
                               mid - ButtonSize / 2 + ButtonSize);
        DC.Pen().SetStyle(psSolid);
        DC.Pen().SetColor(clGray);
        DC.Brush().SetStyle(bsSolid);
        DC.Brush().SetColor(WindowBk());
        DC.Rectangle(box);
        DC.Pen().SetColor(clBlack);
        DC.MoveTo(box.Left + 2, mid);
        DC.LineTo(box.Right - 2, mid);
        // The minus sign is always drawn; a collapsed item gets the vertical stroke that makes it
        // a plus.
        if (!Item->Expanded()) {
            DC.MoveTo(cx, box.Top + 2);
            DC.LineTo(cx, box.Bottom - 2);
        }
    }
}

void TNativeTreeView::TImpl::PaintItem(TCanvas& DC, TItem* Item, const TItemParts& Parts, const TRect& View,
                                       bool Notifying)
{
    std::weak_ptr<int> life = Life;
    const bool caret = Item == Caret;
    const bool showSelection = Focused || (Style & TVS_SHOWSELALWAYS);
    bool selected = (Item->State & TVIS_SELECTED) != 0;
    // While something is a drop target, it alone shows as selected.
    if (DropHilite && DropHilite != Item)
        selected = false;
    const bool drop = Item == DropHilite;
    TColor text = WindowText();
    TColor back = WindowBk();
    uint32_t state = 0;
    // A drop target, or a selected item while selection is shown, gets the highlight colours when
    // the window has focus or the item is the drop target; otherwise the button-face colours.
    if (drop || (selected && showSelection)) {
        state |= CDIS_SELECTED;
        if (Focused || drop) {
            text = clHighlightText;
            back = clHighlight;
        } else {
            text = clWindowText;
            back = clBtnFace;
        }
    }
    if (caret && Focused)
        state |= CDIS_FOCUS;
    if (Item == Hot)
        state |= CDIS_HOT;

    // The font and colours are set before the notification so the handler starts from the default
    // drawing state.
    DC.SetFont(*Font);
    DC.Font().SetColor(text);
    DC.Brush().SetStyle(bsSolid);
    DC.Brush().SetColor(back);
    // The record of an item stage of the custom drawing.
    const auto itemStage = [&](uint32_t Stage) {
        TNMTVCustomDraw record;
        record.nmcd.dwDrawStage = Stage;
        record.nmcd.hdc = &DC;
        record.nmcd.rc = Parts.Row;
        record.nmcd.dwItemSpec = Item->Id;
        record.nmcd.uItemState = state;
        record.nmcd.lItemlParam = Item->Param;
        record.iLevel = Parts.Level;
        return record;
    };
    TNMTVCustomDraw cd = itemStage(CDDS_ITEMPREPAINT);
    cd.clrText = text;
    cd.clrTextBk = back;
    LRESULT answer = CDRF_DODEFAULT;
    if (Notifying) {
        const uintptr_t id = Item->Id;
        answer = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        // The handler may have destroyed the window, deleted or replaced this item (its id no
        // longer finds it) or changed the tree; in each case this row is left unpainted.
        if (life.expired() || FindId(id) != Item || RowsDirty)
            return;
        if (answer & CDRF_SKIPDEFAULT)
            return;
        // The handler may have written its own colours into the record; they take the place of the
        // computed ones.
        text = cd.clrText;
        back = cd.clrTextBk;
    }
    // With CDRF_NEWFONT the handler chose the font on the canvas and it is kept; otherwise the
    // window's font is restored.
    if (!(answer & CDRF_NEWFONT))
        DC.SetFont(*Font);

    if (Style & TVS_FULLROWSELECT) {
        if (state & CDIS_SELECTED) {
            DC.Brush().SetStyle(bsSolid);
            DC.Brush().SetColor(back);
            DC.FillRect(Rect(Parts.Label.Left, Parts.Row.Top, View.Right, Parts.Row.Bottom));
        }
    }
    PaintLines(DC, Item, Parts);

    // Bits 12 to 15 of the state hold the state image index; 0 means no state image.
    const int32_t stateIndex = static_cast<int32_t>((Item->State & TVIS_STATEIMAGEMASK) >> 12);
    if (StateImages && stateIndex > 0 && stateIndex < StateImages->Count())
        StateImages->Draw(DC, Parts.State.Left, Parts.State.Top, stateIndex);
    std::string label;
    int32_t image = 0;
    int32_t selectedImage = 0;
    DisplayInfo(Item, &label, &image, &selectedImage);
    // Checked again after DisplayInfo, as after the notifications above.
    if (life.expired())
        return;
    if (Images) {
        // The caret item shows its selected image, every other item its normal image.
        const int32_t index = caret ? selectedImage : image;
        if (index >= 0 && index < Images->Count())
            Images->Draw(DC, Parts.Image.Left, Parts.Image.Top, index);
        const int32_t overlay = static_cast<int32_t>((Item->State & TVIS_OVERLAYMASK) >> 8);
        // Overlay numbers in bits 8 to 11 start at 1, so overlay 1 draws image 0 of the list.
        if (overlay > 0 && overlay - 1 < Images->Count())
            Images->Draw(DC, Parts.Image.Left, Parts.Image.Top, overlay - 1);
    }
    // The label: its own background when it shows selected or has its own colour. A font the parent
    // chose may be wider than the one the row was laid out with (bold): the label takes the width
    // its text needs rather than losing its end.
    TRect labelRect = Parts.Label;
    if (answer & CDRF_NEWFONT)
        labelRect.Right = std::max(labelRect.Right, labelRect.Left + DC.TextWidth(label) + 4);
    DC.Font().SetColor(text);
    DC.Brush().SetStyle(bsSolid);
    DC.Brush().SetColor(back);
    const int32_t textHeight = DC.TextHeight("Wg");
    DC.TextRect(labelRect, labelRect.Left + 2, labelRect.Top + (labelRect.Height() - textHeight) / 2, label);
    // No focus rectangle is drawn while any item is a drop target.
    if ((state & CDIS_FOCUS) && !DropHilite)
        DC.DrawFocusRect(labelRect);

    if (answer & CDRF_NOTIFYPOSTPAINT) {
        TNMTVCustomDraw post = itemStage(CDDS_ITEMPOSTPAINT);
        Notify(post.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

TCustomImageList* TNativeTreeView::TImpl::CreateDragImage(TItem* Item)
{
    EnsureLayout();
    // Only an item with a row in the current layout gets an image; otherwise the result is
    // nullptr.
    if (RowOf(Item) < 0)
        return nullptr;
    const std::string label = ItemText(Item);
    int32_t image = 0;
    DisplayInfo(Item, nullptr, &image, nullptr);
    Measure.SetFont(*Font);
    const int32_t imageWidth = Images ? Images->Width() : 0;
    const int32_t width = imageWidth + Measure.TextWidth(label) + 4;
    const int32_t height = ItemHeight();
    TBitmap bitmap(width, height);
    TCanvas& canvas = bitmap.Canvas();
    // The fuchsia background becomes the transparent part of the image when the bitmap is added
    // masked with that colour.
    canvas.Brush().SetColor(clFuchsia);
    canvas.FillRect(Rect(0, 0, width, height));
    if (Images && image >= 0 && image < Images->Count())
        Images->Draw(canvas, 0, (height - Images->Height()) / 2, image);
    canvas.SetFont(*Font);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(imageWidth + 2, (height - canvas.TextHeight("Wg")) / 2, label);
    canvas.Release();
    // The list is newly allocated and returned; the caller owns it.
    auto* list = new TImageList(nullptr, width, height);
    list->AddMasked(bitmap, clFuchsia);
    return list;
}
