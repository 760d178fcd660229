#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/EditMessages.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
inline const TEnumNames<TEditCharCase> EditCharCaseNames{"TEditCharCase",
                                                         {"ecNormal", "ecUpperCase", "ecLowerCase"}};

// A one-line edit (and the base of the memo). The text lives in the widget while there is one.
// Selection offsets count bytes of the 8-bit text (a memo's line break counts as two, CR LF).
class TEditMenu;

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
    // A multi-line edit does not select its text when it gets the focus.
    virtual bool IsMultiLine() const { return false; }
    void ApplyColors();
    virtual void ApplyMargins();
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
    // The menu shown when the program gives the edit none (made on first use).
    std::unique_ptr<TEditMenu> FEditMenu;

    void PopupEditMenu(LPARAM ScreenPos);
};

class TEdit : public TCustomEdit {
    QVX_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};
