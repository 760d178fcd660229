#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/RichEdit.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Messages.h"

// Posted to the control itself after a load that kept pictures undecoded (WParam: how many), so that
// the owner hears of it from the message loop, not in the middle of a record change.
inline constexpr uint32_t CM_PICTURESKEPT = CM_BASE + 84;

// Count pictures of the loaded content were kept undecoded: beyond the memory budget of a document's
// pictures, they show as a frame and are written back unchanged.
using TPicturesKeptEvent = std::function<void(TObject* Sender, int32_t Count)>;

// A rich edit bound to one field of a data set: the protocol editor of the main window, bound to a
// memo field that holds RTF. The field's content is shown when the record changes (or, without
// AutoDisplay, when the user asks with Enter or a double-click) and written back when the record is
// updated. The editor is writable only while the data set edits and the content came from the
// current field: content that failed to load is never written back.
class TExDBRichEdit : public TExCustomRichEdit {
    QVX_CLASS(TExDBRichEdit, TExCustomRichEdit)
public:
    explicit TExDBRichEdit(TComponent* AOwner);
    ~TExDBRichEdit() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    const std::string& DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
    TField* Field() const { return FDataLink->Field(); }
    // The link's read-only: the control never edits its field. The window's own read-only state
    // follows editing and loading.
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
    bool AutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool Value);
    // The content came from the current field.
    bool ContentLoaded() const { return FLoaded; }

    virtual void LoadFieldData();
    // Puts the data set into edit mode when the link does not edit yet; true when editing is possible.
    virtual bool BeginFieldEdit();
    void SetPlainText(bool Value) override;

    void Dispatch(TMessage& Message) override;

    TPicturesKeptEvent OnPicturesKept;

    static void DeclareProperties(TProperties<TExDBRichEdit>& P);

protected:
    void Change() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    void DataChange(TObject* Sender);
    void EditingChange(TObject* Sender);
    void UpdateData(TObject* Sender);
    void SetFocused(bool Value);
    // The window is writable only while the link edits and the content is loaded.
    void UpdateWindowReadOnly();
    // Tells OnPicturesKept, from the message loop, of pictures the last load kept undecoded.
    void ReportKeptPictures();
    // The editor already shows, unchanged, what the current record's field holds: a walk over the
    // records that comes back to it need not read and lay out the same protocol again.
    bool ShowsCurrentField(const TField& Field);
    // Text set by the control itself, told to nobody.
    void ShowText(const std::string& Text);

    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FAutoDisplay = true;
    bool FLoaded = false;
    // The record and field content the editor's text was loaded from.
    struct TShownField {
        int32_t RecNo;
        std::string Content;
    };
    std::optional<TShownField> FShown;
    bool FLoading = false;
    bool FBeginningEdit = false;
    std::string FBeginEditText;
    bool FFocused = false;
};
