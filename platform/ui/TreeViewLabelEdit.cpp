/*
 * Puts a QLineEdit over an item's label for in-place editing and ties it to the message model: the
 * edit is registered as a window, its handle maps to its TEditWindow in EditWindows, and its
 * messages reach a replaceable Proc whose default is EditDefaultProc. EditEvent turns Qt key
 * presses into WM_KEYDOWN and WM_CHAR messages sent to that handle, so a procedure installed by
 * SubclassTreeEdit sees them first. EndEdit reads the text, removes the edit and reports it with
 * TVN_ENDLABELEDIT; at most one edit exists at a time, held in Editor.
 */
#include "platform/ui/TreeViewImpl.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/graphics/QtMetrics.h"
#include "platform/ui/EditMessages.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/StdWidgets.h"
#include "platform/ui/Window.h"

using namespace NativeTreeView;

// Editing an item's label in place.

namespace NativeTreeView {

std::unordered_map<HWND, TEditWindow*>& EditWindows()
{
    // One map shared by every tree view; EditLabel adds entries and DiscardEditorWindow removes
    // them.
    static std::unordered_map<HWND, TEditWindow*> windows;
    return windows;
}

} // namespace NativeTreeView

// ----- Label editing -----

HWND TNativeTreeView::TImpl::EditLabel(TItem* Item)
{
    // Any open edit is committed first; editing needs TVS_EDITLABELS and a live widget.
    EndEdit(false);
    if (!(Style & TVS_EDITLABELS) || !Widget())
        return nullptr;
    std::weak_ptr<int> life = Life;
    const uintptr_t id = Item->Id;
    // EnsureVisible may expand parents and send notifications, so the view and the item are
    // checked again afterwards.
    EnsureVisible(Item);
    if (life.expired())
        return nullptr;
    Item = FindId(id);
    // Only an item with a row in the current layout has a label rectangle to cover.
    if (!Item || RowOf(Item) < 0)
        return nullptr;
    KillTimer(Wnd, EditTimerId);
    EditArmed = 0;

    auto editor = std::make_unique<TEditWindow>();
    editor->Item = id;
    auto* edit = new QLineEdit(Widget());
    editor->Widget = edit;
    edit->setFrame(true);
    edit->setFont(QtFontFor(Font->LogFont(), std::abs(Font->Height())));
    edit->setText(ToQString(ItemText(Item)));
    edit->selectAll();
    const TItemParts parts = Parts(Item, ViewRect());
    const TRect view = ViewRect();
    // Label width plus 16, at least 40, cut to the room right of the label but never below 40.
    // Example: a label 100 wide at x 300 with the view ending at 350 gives 116, then min(116, 50)
    // = 50.
    const int32_t width = std::max(parts.Label.Width() + 16, 40);
    edit->setGeometry(parts.Label.Left, parts.Label.Top,
                      std::min(width, std::max(view.Right - parts.Label.Left, 40)),
                      std::max(parts.Label.Height(), 1));
    TEditWindow* raw = editor.get();
    editor->Proc = std::make_shared<TWndMethod>([this, life](TMessage& Message) {
        if (!life.expired())
            EditDefaultProc(Message);
    });
    // The window procedure calls the current Editor->Proc through a shared_ptr copy, so a Proc
    // replaced during a call stays alive until that call returns.
    editor->Wnd = RegisterWindow(edit, nullptr, [this, life](TMessage& Message) {
        if (life.expired() || !Editor)
            return;
        std::shared_ptr<TWndMethod> proc = Editor->Proc;
        (*proc)(Message);
    });
    EditWindows()[editor->Wnd] = raw;
    // The filter does nothing once this edit is no longer the current one.
    auto* filter = new TEditFilter(edit, [this, life, raw](QEvent* Event) {
        if (life.expired() || Editor.get() != raw)
            return false;
        return EditEvent(Event);
    });
    edit->installEventFilter(filter);
    // Editor is set before TVN_BEGINLABELEDIT so the handler can already reach the edit window.
    Editor = std::move(editor);

    TTVDispInfo info;
    info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    info.item.hItem = Item->Handle();
    info.item.lParam = Item->Param;
    info.item.state = Item->State;
    const LRESULT refused = Notify(info.hdr, TVN_BEGINLABELEDIT);
    if (life.expired())
        return nullptr;
    // A nonzero reply refuses the edit, as does a handler that replaced or ended the editor.
    if (refused != 0 || Editor.get() != raw) {
        DropEditor();
        return nullptr;
    }
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    return Editor->Wnd;
}

void TNativeTreeView::TImpl::DropEditor()
{
    if (!Editor)
        return;
    // Editor is emptied first, so calls made while the window is torn down see no editor; focus
    // returns to the tree only if the edit had it.
    std::unique_ptr<TEditWindow> editor = std::move(Editor);
    const bool hadFocus = DiscardEditorWindow(*editor);
    if (hadFocus && Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

bool TNativeTreeView::TImpl::DiscardEditorWindow(TEditWindow& Editor)
{
    EditWindows().erase(Editor.Wnd);
    UnregisterWindow(Editor.Wnd);
    QLineEdit* edit = Editor.Widget;
    // Filters are dropped so events sent during teardown are ignored; deleteLater defers freeing
    // the widget to the event loop.
    for (QObject* child : edit->children())
        if (auto* filter = dynamic_cast<TEditFilter*>(child))
            filter->Drop();
    const bool hadFocus = edit->hasFocus();
    edit->hide();
    edit->deleteLater();
    return hadFocus;
}

void TNativeTreeView::TImpl::EndEdit(bool Cancel)
{
    // Ending blocks re-entry, for instance from the focus-out caused by hiding the edit.
    if (!Editor || Editor->Ending)
        return;
    Editor->Ending = true;
    // The text and item Id are read before the edit is dropped.
    const std::string text = FromQString(Editor->Widget->text());
    const uintptr_t id = Editor->Item;
    DropEditor();
    TItem* item = FindId(id);
    if (!item)
        return;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TTVDispInfo info;
    info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
    info.item.hItem = item->Handle();
    info.item.lParam = item->Param;
    // A cancelled edit reports a null pszText.
    info.item.pszText = Cancel ? nullptr : buffer.data();
    info.item.cchTextMax = static_cast<int32_t>(buffer.size());
    std::weak_ptr<int> life = Life;
    const LRESULT accepted = Notify(info.hdr, TVN_ENDLABELEDIT);
    if (life.expired())
        return;
    item = FindId(id);
    // The new text is kept only when not cancelled, the reply is nonzero and the item does not
    // take its text by callback.
    if (item && !Cancel && accepted != 0 && !item->TextCallback) {
        item->Text = text;
        item->TextWidth = -1;
    }
    // Only widths are marked stale; the rows are unchanged.
    Changed(false);
}

void TNativeTreeView::TImpl::EditDefaultProc(TMessage& Message)
{
    if (!Editor)
        return;
    QLineEdit* edit = Editor->Widget;
    switch (Message.Msg) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        edit->setText(ToQString(text ? std::string(text) : std::string()));
        Message.Result = 1;
        break;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(Message.LParam);
        // A null or zero-size buffer leaves Result as it was.
        if (!buffer || Message.WParam == 0)
            break;
        const std::string text = FromQString(edit->text());
        // WParam counts the terminator, so at most WParam - 1 characters are copied.
        const size_t count = std::min(text.size(), static_cast<size_t>(Message.WParam - 1));
        std::memcpy(buffer, text.data(), count);
        buffer[count] = '\0';
        Message.Result = static_cast<LRESULT>(count);
        break;
    }
    case WM_GETTEXTLENGTH:
        Message.Result = static_cast<LRESULT>(FromQString(edit->text()).size());
        break;
    case WM_SETFONT:
        if (auto* font = reinterpret_cast<TFont*>(Message.WParam))
            edit->setFont(QtFontFor(font->LogFont(), std::abs(font->Height())));
        break;
    case EM_LIMITTEXT:
        // A limit of 0 means 32767; larger values are clamped to 32767.
        edit->setMaxLength(Message.WParam == 0 ? 32767
                                               : static_cast<int>(std::min<WPARAM>(Message.WParam, 32767)));
        break;
    case EM_SETSEL:
        // WParam is the start and LParam the end of the selection; Qt wants start and length.
        edit->setSelection(static_cast<int>(Message.WParam),
                           static_cast<int>(Message.LParam - Message.WParam));
        break;
    case WM_KEYDOWN:
        // Enter commits and Escape cancels; zeroing WParam tells EditEvent the key was consumed.
        if (Message.WParam == VK_RETURN) {
            EndEdit(false);
            Message.WParam = 0;
        } else if (Message.WParam == VK_ESCAPE) {
            EndEdit(true);
            Message.WParam = 0;
        }
        break;
    case WM_CHAR: {
        // A single byte: backspace deletes, other codes below 0x20 are ignored, the rest go
        // through Cp1250ToUnicode and are inserted.
        const auto code = static_cast<uint8_t>(Message.WParam);
        if (code == VK_BACK)
            edit->backspace();
        else if (code >= 0x20)
            edit->insert(QString::fromStdU16String(Cp1250ToUnicode(std::string(1, static_cast<char>(code)))));
        break;
    }
    default:
        break;
    }
}

bool TNativeTreeView::TImpl::EditEvent(QEvent* Event)
{
    // Losing focus commits the edit; focus events are never swallowed.
    const HWND wnd = Editor->Wnd;
    if (Event->type() == QEvent::FocusOut) {
        if (!Editor->Ending)
            EndEdit(false);
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    const uint16_t vk = VirtualKeyFromQt(*key);
    std::weak_ptr<int> life = Life;
    TEditWindow* editor = Editor.get();
    // A key that maps to a virtual key goes out as WM_KEYDOWN first; if it was consumed or the
    // editor is gone, Qt does not see the event.
    if (vk != 0) {
        TMessage down{WM_KEYDOWN, vk, 1, 0};
        CallWindowProcedureOf(wnd, down);
        if (life.expired() || Editor.get() != editor || down.WParam == 0)
            return true;
    }
    const std::u16string text = key->text().toStdU16String();
    bool typed = false;
    for (char16_t ch : text) {
        if (ch < 0x20 || ch == 0x7F)
            continue;
        const std::string byte = UnicodeToCp1250(std::u16string(1, ch));
        // Characters without a single-byte form are skipped.
        if (byte.size() != 1)
            continue;
        TMessage message{WM_CHAR, static_cast<uint8_t>(byte[0]), 1, 0};
        CallWindowProcedureOf(wnd, message);
        typed = true;
        if (life.expired() || Editor.get() != editor)
            return true;
    }
    // True when any character was sent, so Qt does not insert the text a second time.
    return typed;
}

TWndMethod SubclassTreeEdit(HWND Edit, TWndMethod NewProc)
{
    auto it = EditWindows().find(Edit);
    // An unknown handle or an empty NewProc installs nothing and returns an empty procedure.
    if (it == EditWindows().end() || !NewProc)
        return {};
    TEditWindow* editor = it->second;
    std::shared_ptr<TWndMethod> old = editor->Proc;
    editor->Proc = std::make_shared<TWndMethod>(std::move(NewProc));
    // The previous procedure is held by the returned callable, so it lives as long as that
    // callable.
    return [old](TMessage& Message) { (*old)(Message); };
}
