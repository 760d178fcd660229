#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "richtext/core/DocView.h"
#include "richtext/edit/DVEditDVData.h"

class TGraphic;
class TStream;
class TCustomDocViewEdit;
class TEditorInputMethod;

namespace ResourceStrings {
inline constexpr const char* SDVNotSupportedInEditor = "Not supported in editor";
} // namespace ResourceStrings

// The options that only an editor reads; they live in the viewer's option set.
inline const TDVOptions DVEditorOptionMask{dvoClearTagOnStyleApp,    dvoCtrlJumps, dvoDoNotWantReturns,
                                           dvoDoNotWantShiftReturns, dvoWantTabs,  dvoAutoSwitchLang,
                                           dvoHideReadOnlyCaret};

using TDVStyleConversionEvent = std::function<void(
    TCustomDocViewEdit* Sender, int32_t StyleNo, int32_t UserData, bool AppliedToText, int32_t& NewStyleNo)>;
using TDVPasteEvent = std::function<void(TCustomDocViewEdit* Sender, bool& DoDefault)>;
using TDVOnCaretGetOutEvent = std::function<void(TCustomDocViewEdit* Sender, TDVGetOutDirection Direction)>;

// The rich-text editor: the viewer with editing data, keys, characters, input methods, the
// clipboard, undo and redo and the standard edit messages. Commands aimed at the document go to a
// nested in-place editor (a table cell being edited) first, so that they act where the caret is.
class TCustomDocViewEdit : public TCustomDocView, public TDVEditorLink {
    QVX_CLASS(TCustomDocViewEdit, TCustomDocView)
public:
    explicit TCustomDocViewEdit(TComponent* AOwner);
    ~TCustomDocViewEdit() override;

    TDVEditDVData* EditData() const { return static_cast<TDVEditDVData*>(DVData()); }

    // ----- Properties -----
    bool Modified = false;
    // While above 0 OnChange and OnChanging are not fired.
    int32_t ChangesLock = 0;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The editor's options (a part of Options).
    TDVOptions EditorOptions() const;
    void SetEditorOptions(TDVOptions Value);
    // -1 unlimited, 0 no undo.
    int32_t UndoLimit() const;
    void SetUndoLimit(int32_t Value);
    // Only dvtnNone; anything else raises EDocViewError "Not supported in editor".
    void SetTabNavigation(TDVTabNavigationType Value);
    // Answered by and set on the innermost editor.
    int32_t CurTextStyleNo() const;
    void SetCurTextStyleNo(int32_t Value);
    int32_t CurParaStyleNo() const;
    void SetCurParaStyleNo(int32_t Value);
    // The style new text gets (null without a sheet or for a number outside it).
    const TFontInfo* CurrentTextStyle() const;

    // ----- Central checks -----
    // Whether a change may start (beeps when not); ForTyping: a mouse capture does not refuse it.
    bool BeforeChange(bool ForTyping);
    // After a change: Modified, events; ClearRedo for editing commands (not for undo and redo).
    virtual void Change(bool ClearRedo);
    // Brackets an insertion in one undo group with the deletion of the selection before it.
    bool BeginInsertion();
    void EndInsertion();

    // ----- Editing commands -----
    void InsertText(const std::string& Text, bool CaretBefore = false);
    void InsertTextW(const std::u16string& Text);
    bool InsertPicture(const std::string& Name, std::unique_ptr<TGraphic> Graphic, TDVVAlign VAlign);
    // False only when the insertion was refused or the reading failed.
    bool InsertDVFFromStream(TStream& Stream);
    bool InsertRTFFromStream(TStream& Stream);
    void ApplyParaStyle(int32_t ParaNo);
    void ApplyStyleConversion(int32_t UserData);
    void ApplyParaStyleConversion(int32_t UserData);
    void DeleteSelection();
    void CutSelection();
    void Paste();
    bool CanPaste();
    void Undo();
    void Redo();
    bool CanUndo();
    bool CanRedo();
    void ClearUndo();
    TCustomDVItemInfo* GetCurrentItem();
    int32_t GetCaretItemNo();
    int32_t GetCaretItemOffs();
    void SetUndoGroupMode(bool On);
    void AssignEvents(const TCustomDocViewEdit* Source);
    // The folder of the document on the clipboard (from "HTML Format"), "" when none.
    std::string GetClipboardBasePath();

    // ----- Events -----
    TNotifyEvent OnCurParaStyleChanged;
    TNotifyEvent OnCurTextStyleChanged;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;
    TNotifyEvent OnCaretMove;
    TDVStyleConversionEvent OnStyleConversion;
    TDVStyleConversionEvent OnParaStyleConversion;
    TDVPasteEvent OnPaste;
    TDVOnCaretGetOutEvent OnCaretGetOut;

    void Dispatch(TMessage& Message) override;

    // ----- What the data asks of its editor -----
    bool IsEditorReadOnly() override { return FReadOnly; }
    void CurTextStyleChanged() override;
    void CurParaStyleChanged() override;
    void CaretMoved() override;
    void DocumentChanged() override;

protected:
    // For an editor whose data is of another kind (a table cell's editor).
    TCustomDocViewEdit(TComponent* AOwner, const TDVDataMaker& MakeData);
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void CreateWindowHandleDone() override;
    void DoVScrolled() override;
    void DoHScrolled() override;

private:
    // The nested in-place editor, and the deepest one (this editor when none).
    TCustomDocViewEdit* InplaceEditor() const;
    TCustomDocViewEdit* InnermostEditor();
    TDVEditDVData& Data() const { return *EditData(); }
    void Beep() { Data().Beep(); }
    // Runs an edit command; an exception undoes what it recorded and goes on.
    template <class F> void RunCommand(F&& Command) { Data().RunEditCommand(std::forward<F>(Command)); }
    // Runs Insert between BeginInsertion and EndInsertion (the end also when it throws).
    template <class F> bool Insertion(F&& Insert);
    // The DVF and RTF insertions: the selection goes first, all in one group.
    bool InsertReadStream(TStream& Stream, bool Rtf);

    bool IsCurrentStyleUnicode() const;
    TDVEditDVData::TDVStyleConversion ConversionBy(const TDVStyleConversionEvent& Event);
    void UndoOrRedo(bool Redo);

    // Keys: what happens before the key's action (false: nothing more), then the action.
    bool PrepareKey(uint16_t& Key, TShiftState Shift);
    void RunKey(uint16_t& Key, TShiftState Shift);
    // A character from the keyboard (a UTF-16 unit), typed where the caret is.
    void TypeCharacter(char16_t Char);
    // A character that the 8-bit key messages cannot carry.
    void TypeUnicodeCharacter(char32_t Char);
    void SwitchToUnicodeStyle();
    // The input method's result string.
    void CommitComposition(const std::u16string& Text);
    // The caret in client pixels (an empty rectangle without caret).
    TRect CaretClientRect();
    // The caret shown where it is (no scrolling, styles kept) for focus and scrolling, which an invalid
    // caret stop must not stop: the data repairs it.
    void ShowCaretInPlace();
    void GenerateMouseMove();

    // Clipboard.
    bool PasteDVF();
    bool PasteRTF();
    bool PasteText();
    bool PasteTextW();
    bool PasteBitmap();
    bool ClipboardHas(uint16_t Format) const;
    LRESULT CanPasteFormat(WPARAM Format);

    void KeyboardLanguageChanged(TMessage& Message);

    bool FReadOnly = false;
    bool FDestroying = false;
    // The data reported a change since the insertion began.
    bool FChangeNotified = false;
    std::unique_ptr<TEditorInputMethod> FInputMethod;

    friend class TEditorInputMethod;
};

// The editor as forms use it.
class TDocViewEdit : public TCustomDocViewEdit {
    QVX_CLASS(TDocViewEdit, TCustomDocViewEdit)
public:
    explicit TDocViewEdit(TComponent* AOwner) : TCustomDocViewEdit(AOwner) {}

protected:
    TDocViewEdit(TComponent* AOwner, const TDVDataMaker& MakeData) : TCustomDocViewEdit(AOwner, MakeData) {}
};
