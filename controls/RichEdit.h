#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/RichEditAttributes.h"
#include "controls/RichEditStrings.h"
#include "platform/base/EnumSet.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/ui/Memo.h"

class TNativeRichEdit;
class TRichEditOleCallback;
class TPopupMenu;
class TMenuItem;
class TFindDialog;

enum TRichLangOption { rlAutoKeyboard, rlAutoFont, rlImeCancelComplete, rlImeAlwaysSendNotify };
using TRichLangOptions = TEnumSet<TRichLangOption>;
enum TRichSelectionTypeItem { stText, stObject, stMultiChar, stMultiObject };
using TRichSelectionType = TEnumSet<TRichSelectionTypeItem>;

using TRichEditResizeEvent = std::function<void(TObject* Sender, const TRect& Rect)>;
using TRichEditProtectChange =
    std::function<void(TObject* Sender, int32_t StartPos, int32_t EndPos, bool& AllowChange)>;
using TRichEditProtectChangeEx = std::function<void(TObject* Sender, const TMessage& Message,
                                                    int32_t StartPos, int32_t EndPos, bool& AllowChange)>;
using TRichEditSaveClipboard =
    std::function<void(TObject* Sender, int32_t NumObjects, int32_t NumChars, bool& SaveClipboard)>;
using TRichEditURLClickEvent =
    std::function<void(TObject* Sender, const std::string& URLText, TMouseButton Button)>;
using TRichEditFindErrorEvent = std::function<void(TObject* Sender, const std::string& FindText)>;
using TRichEditFindCloseEvent = std::function<void(TObject* Sender, TFindDialog* Dialog)>;

// A memo-like control over the platform's rich-edit window: character and paragraph formatting
// through attribute objects, RTF and text streaming through its lines, printing into a page
// rectangle with a document title, inert embedded objects, link detection and undo.
class TExCustomRichEdit : public TCustomMemo {
    QVX_CLASS(TExCustomRichEdit, TCustomMemo)
public:
    explicit TExCustomRichEdit(TComponent* AOwner);
    ~TExCustomRichEdit() override;

    TExTextAttributes* DefaultAttributes() const { return FDefaultAttributes.get(); }
    void SetDefaultAttributes(TExTextAttributes* Value) { FDefaultAttributes->Assign(Value); }
    TExTextAttributes* SelectionAttributes() const { return FSelectionAttributes.get(); }
    void SetSelectionAttributes(TExTextAttributes* Value) { FSelectionAttributes->Assign(Value); }
    TExTextAttributes* WordAttributes() const { return FWordAttributes.get(); }
    void SetWordAttributes(TExTextAttributes* Value) { FWordAttributes->Assign(Value); }
    TExParaAttributes* ParagraphAttributes() const { return FParagraph.get(); }
    TRichEditStrings* Lines() const { return FRichLines.get(); }
    void SetLines(TStrings* Value) { FRichLines->Assign(*Value); }

    bool AllowObjects() const { return FAllowObjects; }
    void SetAllowObjects(bool Value);
    bool AllowInPlace() const { return FAllowInPlace; }
    void SetAllowInPlace(bool Value) { FAllowInPlace = Value; }
    bool AutoVerbMenu() const { return FAutoVerbMenu; }
    void SetAutoVerbMenu(bool Value) { FAutoVerbMenu = Value; }
    bool AutoURLDetect() const { return FAutoURLDetect; }
    void SetAutoURLDetect(bool Value);
    bool WordSelection() const { return FWordSelection; }
    void SetWordSelection(bool Value);
    bool HideScrollBars() const { return FHideScrollBars; }
    void SetHideScrollBars(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool SelectionBar() const { return FSelectionBar; }
    void SetSelectionBar(bool Value);
    int32_t UndoLimit() const { return FUndoLimit; }
    void SetUndoLimit(int32_t Value);
    TRichLangOptions LangOptions() const;
    void SetLangOptions(TRichLangOptions Value);
    bool PlainText() const { return FPlainText; }
    virtual void SetPlainText(bool Value);
    TRichStreamFormat StreamFormat() const { return FRichLines->Format(); }
    void SetStreamFormat(TRichStreamFormat Value) { FRichLines->SetFormat(Value); }
    TRichStreamModes StreamMode() const { return FRichLines->Mode(); }
    void SetStreamMode(TRichStreamModes Value) { FRichLines->SetMode(Value); }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value);
    // Printer pixels; empty is the whole page.
    const TRect& PageRect() const { return FPageRect; }
    void SetPageRect(const TRect& Value) { FPageRect = Value; }
    // 0 is 16,777,215 characters.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);

    // ----- Selection and text -----
    int32_t SelStart();
    void SetSelStart(int32_t Value);
    int32_t SelLength();
    void SetSelLength(int32_t Value);
    std::string SelText();
    void SetSelText(const std::string& Value);
    // At most Size - 1 characters of the selection and a zero; returns the characters copied.
    int32_t GetSelTextBuf(char* Buffer, int32_t Size);
    // An end before the start gives nothing.
    std::string GetTextRange(int32_t StartPos, int32_t EndPos);
    int32_t LineFromChar(int32_t CharIndex);
    TRichSelectionType SelectionType();
    // The caret's paragraph and column.
    TPoint CaretPos();
    void SetCaretPos(const TPoint& Value);
    // Closes the objects, empties the text and clears the modified flag.
    void Clear();
    // Replaces the selection the way the lines do: not undoable, the caret after the new text.
    void ReplaceSelectionQuietly(const std::string& Text);

    virtual void Print(const std::string& Caption);

    // ----- Objects -----
    IRichEditOle* RichEditOle() const { return FRichEditOle.Get(); }
    bool ObjectPropertiesDialog();
    void CloseObjects();
    void SetUIActive(bool Active);
    TRichEditOleCallback* OleCallback() const { return FCallback; }

    TRichEditResizeEvent OnResizeRequest;
    TNotifyEvent OnSelectionChange;
    TRichEditProtectChange OnProtectChange;
    TRichEditProtectChangeEx OnProtectChangeEx;
    TRichEditSaveClipboard OnSaveClipboard;
    TRichEditURLClickEvent OnURLClick;
    TRichEditFindErrorEvent OnTextNotFound;
    TRichEditFindCloseEvent OnCloseFindDialog;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TExCustomRichEdit>& P);

protected:
    virtual void DoTextNotFound(const std::string& FindText);
    virtual void DoResizeRequest(const TRect& Rect);
    virtual void DoCloseFindDialog(TFindDialog* Dialog);
    virtual void DoSelectionChange();
    virtual void DoProtectChange(const TMessage& Message, int32_t StartPos, int32_t EndPos,
                                 bool& AllowChange);
    virtual void DoSaveClipboard(int32_t NumObjects, int32_t NumChars, bool& SaveClipboard);
    virtual void DoURLClick(const std::string& URLText, TMouseButton Button);

    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    std::string WidgetText() const override;
    void SetWidgetText(const std::string& Value) override;
    void GetSelection(int32_t& Start, int32_t& End) const override;
    void SetSelection(int32_t Start, int32_t End) override;
    void ReplaceSelection(const std::string& Value, bool CanUndo) override;
    void ApplyOptions() override {}
    void ApplyMargins() override {}
    // The window's text mode after PlainText and UndoLimit.
    void UpdateTextMode();
    // The verb menu of a selected object on the control's pop-up menu.
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void CNNotify(TMessage& Message);
    void ReplaceSel(TMessage& Message);
    void SetHostNames();
    // Streams the text out (RTF unless plain) with the modified flag, for a new window.
    void KeepContent();
    void RestoreContent();
    void ApplyBackground();
    void RemoveVerbItems();
    uint32_t EventMask() const;

    std::unique_ptr<TExTextAttributes> FDefaultAttributes;
    std::unique_ptr<TExTextAttributes> FSelectionAttributes;
    std::unique_ptr<TExTextAttributes> FWordAttributes;
    std::unique_ptr<TExParaAttributes> FParagraph;
    std::unique_ptr<TRichEditStrings> FRichLines;
    std::unique_ptr<TNativeRichEdit> FNative;
    TRichEditOleCallback* FCallback = nullptr;
    TComPtr<IRichEditOle> FRichEditOle;
    std::unique_ptr<TPopupMenu> FVerbMenu;
    // Items the verb menu put on the control's own pop-up menu, taken off before the next one.
    std::vector<TMenuItem*> FVerbItems;
    uint32_t FCreateStyle = 0;
    uint32_t FCreateExStyle = 0;
    // The text the control had before its window existed: the window's first text.
    std::string FCreateCaption;

    bool FAllowObjects = true;
    bool FAllowInPlace = true;
    bool FAutoVerbMenu = true;
    bool FAutoURLDetect = true;
    bool FWordSelection = true;
    bool FHideScrollBars = true;
    bool FHideSelection = true;
    bool FSelectionBar = true;
    int32_t FUndoLimit = 100;
    TRichLangOptions FLangOptions{rlAutoFont};
    bool FPlainText = false;
    std::string FTitle;
    TRect FPageRect;
    int32_t FMaxLength = 0;

    // What a window re-creation keeps.
    std::unique_ptr<std::string> FKeptContent;
    bool FKeptModified = false;
    bool FKeptPlain = false;

    bool FQuietReplace = false;
    int32_t FSelChangeSuppressed = 0;
    // The link range pressed on, until any button is released.
    TCharRange FLinkRange{-1, -1};

    friend class TSelectionChangeSuppress;
};

// Keeps OnSelectionChange quiet while it lives.
class TSelectionChangeSuppress {
public:
    explicit TSelectionChangeSuppress(TExCustomRichEdit& RichEdit) : FRichEdit(RichEdit)
    {
        ++FRichEdit.FSelChangeSuppressed;
    }
    ~TSelectionChangeSuppress() { --FRichEdit.FSelChangeSuppressed; }
    TSelectionChangeSuppress(const TSelectionChangeSuppress&) = delete;
    TSelectionChangeSuppress& operator=(const TSelectionChangeSuppress&) = delete;

private:
    TExCustomRichEdit& FRichEdit;
};

class TExRichEdit : public TExCustomRichEdit {
    QVX_CLASS(TExRichEdit, TExCustomRichEdit)
public:
    using TExCustomRichEdit::TExCustomRichEdit;
};
