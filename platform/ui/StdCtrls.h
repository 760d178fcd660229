#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

class QPainter;
class QRect;

// The standard controls of the class library: label, buttons, check and radio buttons, group box,
// edit and memo, combo box and list box. The window controls wrap Qt widgets; their properties live
// in the control while it has no window and are handed to the widget when it is made, so a recreated
// window looks and behaves as before. Changes the user makes in a widget come back to the control and
// fire its events once, in the class library's order.

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// Check and radio buttons put their text left or right of the box.
using TLeftRight = TAlignment;
inline const TEnumNames<TAlignment> AlignmentNames{"TAlignment",
                                                   {"taLeftJustify", "taRightJustify", "taCenter"}};
inline const TEnumNames<TTextLayout> TextLayoutNames{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};
inline const TEnumNames<TScrollStyle> ScrollStyleNames{"TScrollStyle",
                                                       {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
inline const TEnumNames<TEditCharCase> EditCharCaseNames{"TEditCharCase",
                                                         {"ecNormal", "ecUpperCase", "ecLowerCase"}};
inline const TEnumNames<TCheckBoxState> CheckBoxStateNames{"TCheckBoxState",
                                                           {"cbUnchecked", "cbChecked", "cbGrayed"}};

// Owner drawing of list items.
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = TEnumSet<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int32_t Index, int32_t& Height)>;

// Edit margins (EM_SETMARGINS).
inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
inline constexpr WPARAM EC_USEFONTINFO = 0xFFFF;
// Button check states (BM_GETCHECK, BM_SETCHECK).
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
// Answers of list and combo messages.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT CB_ERR = -1;

// ----- Label -----

// Text drawn on the parent: sized to its text when AutoSize, wrapped, aligned, and with "&" marking
// the letter that focuses FocusControl (Alt + letter).
class TCustomLabel : public TGraphicControl {
    QVX_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    ~TCustomLabel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    TCanvas* Canvas() { return GetCanvas(); }

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomLabel>& P);

protected:
    void Paint() override;
    // Draws (or with DT_CALCRECT measures) the caption in Rect.
    virtual void DoDrawText(TRect& Rect, uint32_t Flags);
    virtual void AdjustBounds();
    // The caption as drawn ("" gives the measure of one blank line).
    virtual std::string GetLabelText();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    uint32_t TextFlags() const;

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    QVX_CLASS(TLabel, TCustomLabel)
public:
    using TCustomLabel::TCustomLabel;
};

// ----- Buttons -----

class TButtonControl : public TWinControl {
    QVX_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);

protected:
    // Programmatic state changes fire OnClick unless clicks are disabled for the moment.
    bool ClicksDisabled() const { return FClicksDisabled; }
    void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
    void DefaultHandler(TMessage& Message) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // The widget shows the caption (and the state) as the control has them.
    virtual void UpdateWidgetText();
    void UpdateWidgetColors();

private:
    bool FClicksDisabled = false;
};

// A push button. Clicking it sets the parent form's ModalResult to its own; the default button
// answers Enter and the cancel button Escape anywhere in the form.
class TButton : public TButtonControl {
    QVX_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    void Click() override;
    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TButton>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    // Whether Enter clicks this button now: it is focused, or it is the default button and no other
    // button is focused.
    bool IsActive() const;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// A check box: checked, unchecked or (with AllowGrayed) grayed. Any change of state fires OnClick.
class TCustomCheckBox : public TButtonControl {
    QVX_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

    void Dispatch(TMessage& Message) override;

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void UpdateWidgetText() override;
    // The next state a click gives.
    virtual void Toggle();

private:
    TLeftRight FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
    QVX_CLASS(TCheckBox, TCustomCheckBox)
public:
    using TCustomCheckBox::TCustomCheckBox;
    static void DeclareProperties(TProperties<TCheckBox>& P);
};

// A radio button. The radio buttons of one parent form a group: checking one unchecks the others.
// Checking fires OnClick; unchecking does not.
class TRadioButton : public TButtonControl {
    QVX_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);

    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TRadioButton>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void UpdateWidgetText() override;

private:
    TLeftRight FAlignment = taRightJustify;
    bool FChecked = false;
};

// A frame with a caption around other controls; it paints itself.
class TCustomGroupBox : public TCustomControl {
    QVX_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
};

class TGroupBox : public TCustomGroupBox {
    QVX_CLASS(TGroupBox, TCustomGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};

// ----- Edits -----

// A one-line edit (and the base of the memo). The text lives in the widget while there is one.
// Selection offsets count bytes of the 8-bit text (a memo's line break counts as two, CR LF).
class TCustomEdit : public TWinControl {
    QVX_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // 0: no limit.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool Modified();
    void SetModified(bool Value);

    int32_t SelStart();
    void SetSelStart(int32_t Value);
    int32_t SelLength();
    void SetSelLength(int32_t Value);
    std::string SelText();
    void SetSelText(const std::string& Value);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Clear();
    void Undo();
    bool CanUndo();
    void ClearUndo();

    // The rectangle the text is laid out in (client coordinates); controls that draw buttons inside
    // the edit narrow it (EM_SETRECT, EM_SETMARGINS).
    TRect TextRect();
    void SetTextRect(const TRect& Rect);

    TNotifyEvent OnChange;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomEdit>& P);

protected:
    virtual void Change();
    void DoEnter() override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;
    // The text and selection of the widget (nullptr widget: the stored text).
    virtual std::string WidgetText() const;
    virtual void SetWidgetText(const std::string& Value);
    virtual void GetSelection(int32_t& Start, int32_t& End) const;
    virtual void SetSelection(int32_t Start, int32_t End);
    virtual void ReplaceSelection(const std::string& Value, bool CanUndo);
    virtual void ApplyOptions();
    void ApplyColors();
    void ApplyMargins();
    bool InWidgetUpdate() const { return FWidgetUpdate > 0; }
    void WidgetTextChanged();

    int32_t FWidgetUpdate = 0;
    bool FModifiedStore = false;
    TRect FMargins; // left, top, right and bottom insets of the text rectangle

private:
    bool FAutoSelect = true;
    TBorderStyle FBorderStyle = bsSingle;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    int32_t FMaxLength = 0;
    char FPasswordChar = '\0';
    bool FReadOnly = false;
};

class TEdit : public TCustomEdit {
    QVX_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TCustomMemo;

// The lines of a memo, read from and written to its widget (or its stored text while it has none).
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
    std::string Get(int32_t Index) const override;
    int32_t GetCount() const override;
    void Put(int32_t Index, const std::string& S) override;
    void Insert(int32_t Index, const std::string& S) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    void SetText(std::string_view Value) override;

protected:
    void SetUpdateState(bool Updating) override;

private:
    TCustomMemo* FMemo;
};

// A multi-line edit. Lines is bound to the widget: what the program writes there shows at once, and
// what the user types is there to read.
class TCustomMemo : public TCustomEdit {
    QVX_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(*Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value);
    // The caret's line and column (0-based).
    TPoint CaretPos();

    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomMemo>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    std::string WidgetText() const override;
    void SetWidgetText(const std::string& Value) override;
    void GetSelection(int32_t& Start, int32_t& End) const override;
    void SetSelection(int32_t Start, int32_t End) override;
    void ReplaceSelection(const std::string& Value, bool CanUndo) override;
    void ApplyOptions() override;

private:
    // The lines as a list (for the memo without a window).
    std::vector<std::string> StoredLines() const;
    void SetStoredLines(const std::vector<std::string>& Lines);
    void EnforceMaxLength();

    std::unique_ptr<TMemoStrings> FLines;
    TAlignment FAlignment = taLeftJustify;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;

    friend class TMemoStrings;
};

class TMemo : public TCustomMemo {
    QVX_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};

// ----- Lists -----

class TListControlStrings;

// What the combo box and the list box share: items with objects kept by the control (and shown by
// the widget), sorted with the Czech collation when Sorted, and owner drawing.
class TCustomListControl : public TWinControl {
    QVX_CLASS(TCustomListControl, TWinControl)
public:
    explicit TCustomListControl(TComponent* AOwner);
    ~TCustomListControl() override;

    TStrings* Items() const;
    void SetItems(TStrings* Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t Value);
    virtual int32_t ItemIndex() const = 0;
    virtual void SetItemIndex(int32_t Value) = 0;
    void AddItem(const std::string& Item, TObjectPtr AObject);
    void Clear();
    TCanvas* Canvas() { return GetCanvas(); }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // Paints one item with the owner-draw rules (used by the widget's item painter).
    void PaintItem(QPainter& Painter, int32_t Index, const QRect& Rect, TOwnerDrawState State);
    // The height of an item: ItemHeight, or what MeasureItem says in the variable owner-draw styles.
    int32_t ItemHeightOf(int32_t Index);

protected:
    // Draws an item on Canvas (selected items come with the highlight colours set); the default
    // calls OnDrawItem, or fills the rectangle and writes the item's text.
    virtual void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(int32_t Index, int32_t& Height);
    virtual bool IsOwnerDraw() const = 0;
    virtual bool IsVariableHeight() const = 0;
    // The widget follows a change of the items.
    virtual void ItemsInserted(int32_t Index) = 0;
    virtual void ItemDeleted(int32_t Index) = 0;
    virtual void ItemChanged(int32_t Index) = 0;
    virtual void ItemsReset() = 0;
    void ApplyColors();
    void DestroyWnd() override;

    std::unique_ptr<TListControlStrings> FItems;
    bool FSorted = false;
    int32_t FItemHeight = 16;
    int32_t FProgramChange = 0; // inside a change the program makes: no user events

    friend class TListControlStrings;
};

// The items of a combo or list box.
class TListControlStrings : public TStrings {
public:
    explicit TListControlStrings(TCustomListControl* Control) : FControl(Control) {}
    std::string Get(int32_t Index) const override;
    int32_t GetCount() const override { return static_cast<int32_t>(FItems.size()); }
    TObjectPtr GetObject(int32_t Index) const override;
    void Put(int32_t Index, const std::string& S) override;
    void PutObject(int32_t Index, TObjectPtr AObject) override;
    void Insert(int32_t Index, const std::string& S) override;
    void InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    // A sorted control places the line by the Czech collation (case ignored).
    int32_t Add(const std::string& S) override;
    int32_t AddObject(const std::string& S, TObjectPtr AObject) override;
    // Case ignored, as the controls find their items.
    int32_t IndexOf(const std::string& S) const override;
    void Exchange(int32_t Index1, int32_t Index2) override;
    void Move(int32_t CurIndex, int32_t NewIndex) override;
    // Orders the items by the Czech collation (equal items keep their order).
    void Sort();

private:
    struct TItem {
        std::string Text;
        TObjectPtr Object = nullptr;
    };
    void CheckIndex(int32_t Index, int32_t Limit) const;

    TCustomListControl* FControl;
    std::vector<TItem> FItems;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
inline const TEnumNames<TComboBoxStyle> ComboBoxStyleNames{
    "TComboBoxStyle",
    {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};

// A combo box. The user's choice from the list sets Text and fires OnClick, then OnSelect (or
// OnChange when there is no OnSelect); typing in the edit part fires OnChange. Changes the program
// makes fire nothing.
class TCustomComboBox : public TCustomListControl {
    QVX_CLASS(TCustomComboBox, TCustomListControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t Value) override;
    int32_t DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int32_t Value);
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);
    int32_t SelStart();
    void SetSelStart(int32_t Value);
    int32_t SelLength();
    void SetSelLength(int32_t Value);
    std::string SelText();
    void SelectAll();
    // Whether the edit part takes typing (drop-down and simple styles).
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomComboBox>& P);

protected:
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    bool IsOwnerDraw() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    bool IsVariableHeight() const override { return FStyle == csOwnerDrawVariable; }
    void ItemsInserted(int32_t Index) override;
    void ItemDeleted(int32_t Index) override;
    void ItemChanged(int32_t Index) override;
    void ItemsReset() override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;

private:
    void UserSelected(int32_t Index);
    void EditTextChanged();
    std::string EditText() const;

    TComboBoxStyle FStyle = csDropDown;
    int32_t FItemIndex = -1;
    int32_t FDropDownCount = 8;
    int32_t FMaxLength = 0;
};

class TComboBox : public TCustomComboBox {
    QVX_CLASS(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
inline const TEnumNames<TListBoxStyle> ListBoxStyleNames{
    "TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}};

// A list box. A selection the user makes fires OnClick; the program's changes fire nothing.
class TCustomListBox : public TCustomListControl {
    QVX_CLASS(TCustomListBox, TCustomListControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    // The focused item (in a multi-select list the item with the focus frame).
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t Value) override;
    bool Selected(int32_t Index) const;
    void SetSelected(int32_t Index, bool Value);
    int32_t SelCount() const;
    int32_t TopIndex() const;
    void SetTopIndex(int32_t Value);
    // The item at a client point; -1 (or with Existing false the count) when there is none.
    int32_t ItemAtPos(TPoint Pos, bool Existing);
    TRect ItemRect(int32_t Index);
    void ClearSelection();
    void SelectAll();

    void Dispatch(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomListBox>& P);

protected:
    bool IsOwnerDraw() const override { return FStyle != lbStandard; }
    bool IsVariableHeight() const override { return FStyle == lbOwnerDrawVariable; }
    void ItemsInserted(int32_t Index) override;
    void ItemDeleted(int32_t Index) override;
    void ItemChanged(int32_t Index) override;
    void ItemsReset() override;
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    void DestroyWnd() override;

private:
    void ApplySelectionMode();
    void UserSelectionChanged();

    TListBoxStyle FStyle = lbStandard;
    TBorderStyle FBorderStyle = bsSingle;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int32_t FItemIndex = -1;
    std::vector<bool> FSelected; // kept for the list without a window
    int32_t FTopIndex = 0;
};

class TListBox : public TCustomListBox {
    QVX_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};
