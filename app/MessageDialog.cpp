#include "app/MessageDialog.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "controls/ExLabel.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ThemePicture.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* KindCaptions[] = {"Upozornění"_cp1250, "Chyba", "Informace", "Potvrzení"_cp1250};
constexpr int32_t KindIcons[] = {2, 3, 0, 1};
constexpr const char* YesToAll = "Ano vše"_cp1250;
constexpr const char* NoToAll = "Ne vše"_cp1250;
constexpr const char* All = "Vše"_cp1250;

// The buttons in the order they are made, right to left on screen.
struct TButtonInfo {
    TMsgDlgBtn Button;
    const char* Caption;
    TModalResult Result;
    int32_t Glyph;
};
constexpr TButtonInfo ButtonTable[] = {
    {mbHelp, "Pomoc", mrNone, 0},
    {mbYesToAll, YesToAll, mrYesToAll, -1},
    {mbNoToAll, NoToAll, mrNoToAll, -1},
    {mbAll, All, mrAll, -1},
    {mbIgnore, "Ignoruj", mrIgnore, 1},
    {mbRetry, "Znovu", mrRetry, 2},
    {mbAbort, "Zrušit"_cp1250, mrAbort, 3},
    {mbCancel, "Storno", mrCancel, 3},
    {mbOK, "Ok", mrOk, 4},
    {mbNo, "Ne", mrNo, 5},
    {mbYes, "Ano", mrYes, 4},
};

constexpr int32_t ButtonPitch = 80;
// The box is this much wider than its text (the icon and the margins).
constexpr int32_t LabelRoom = 100;
// The least room the box leaves free on the screen, across and down.
constexpr int32_t ScreenMargin = 40;
// The platform's boxes carry texts of any length: they wrap at this width.
constexpr int32_t MessageBoxWrapWidth = 400;
// A private message: runs the test hook once the modal loop is going.
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A1;

int32_t MessageResult = mrCancel;
bool MessageDialogOpen = false;
using TFormHook = TModalFormHook<TMessageDialog>;

// ----- Pictures -----

// The icons by index (information, question, warning, error) and the button glyphs by index (help,
// ignore, retry, cancel, OK and yes, no), by their icon-theme names.
constexpr const char* IconNames[] = {"dialog-information", "dialog-question", "dialog-warning",
                                     "dialog-error"};
constexpr const char* GlyphNames[] = {"help-contents", "go-next",   "view-refresh",
                                      "dialog-cancel", "dialog-ok", "process-stop"};
constexpr int32_t IconSize = 58;
constexpr int32_t GlyphSize = 16;

// The height of one line of text in the label's font, its shadow included.
int32_t OneLineHeight(TExLabel& Label)
{
    const std::string text = Label.Caption();
    Label.SetCaption("X");
    const int32_t height = Label.Height();
    Label.SetCaption(text);
    return height;
}

// Makes the label Width wide with its text wrapped at that width and no longer sizing itself; returns
// the height the wrapped text needs.
int32_t WrappedHeight(TExLabel& Label, int32_t Width)
{
    Label.SetAutoSize(false);
    Label.SetWidth(Width);
    Label.SetWordWrap(true);
    Label.SetAutoSize(true);
    const int32_t height = Label.Height();
    Label.SetAutoSize(false);
    Label.SetWidth(Width);
    return height;
}

} // namespace

// ----- TMessageDialog -----

TMessageDialog::TMessageDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetName("MessageDialog");
    SetBorderStyle(bsSingle);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poMainFormCenter);
    SetClientSize({327, 100});

    ImageList1 = new TImageList(this, IconSize, IconSize);
    ImageList1->SetName("ImageList1");
    for (const char* name : IconNames)
        ImageList1->Add(*ThemePicture(name, IconSize), nullptr);
    ImageList2 = new TImageList(this, GlyphSize, GlyphSize);
    ImageList2->SetName("ImageList2");
    ImageList2->SetBkColor(ThemePictureTransparent);
    for (const char* name : GlyphNames)
        ImageList2->AddMasked(*ThemePicture(name, GlyphSize), ThemePictureTransparent);

    Image1 = new TImage(this);
    Image1->SetName("Image1");
    Image1->SetParent(this);
    Image1->SetBounds(4, 4, 57, 57);
    Image1->SetCenter(true);
    Image1->SetTransparent(true);

    ExLabel1 = new TExLabel(this);
    ExLabel1->SetName("ExLabel1");
    ExLabel1->SetParent(this);
    ExLabel1->SetLeft(64);
    ExLabel1->SetTop(18);
    ExLabel1->SetAlignment(taCenter);
    // Messages carry file names and the like: "&" is shown as it is.
    ExLabel1->SetShowAccelChar(false);
    ExLabel1->SetShadowColor(clWhite);
    ExLabel1->SetShadowPos(spRightBottom);
    ExLabel1->Font()->SetName("MS Sans Serif");
    ExLabel1->Font()->SetHeight(-13);
    ExLabel1->Font()->SetStyle(TFontStyles{fsBold});
    ExLabel1->Font()->SetColor(clBlue);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(34);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption("");

    SetIconIndex(0);
}

TMessageDialog::~TMessageDialog() = default;

void TMessageDialog::SetIconIndex(int32_t Value)
{
    FIconIndex = Value;
    TBitmap icon;
    ImageList1->GetBitmap(Value, icon);
    icon.SetTransparent(true);
    Image1->Picture()->SetGraphic(&icon);
}

TBitBtn* TMessageDialog::AddMessageButton(const std::string& Caption, int32_t Left, int32_t GlyphIndex,
                                          TPanel* Panel, TModalResult Result)
{
    auto* button = new TBitBtn(this);
    button->SetParent(Panel);
    button->SetBounds(Left, 0, 75, 25);
    button->SetCaption(Caption);
    button->SetModalResult(Result);
    if (GlyphIndex >= 0) {
        TBitmap glyph;
        ImageList2->GetBitmap(GlyphIndex, glyph);
        button->SetGlyph(&glyph);
    }
    button->OnClick = [this](TObject* Sender) { MessageButtonClick(Sender); };
    FButtons.push_back(button);
    return button;
}

void TMessageDialog::MessageButtonClick(TObject* Sender)
{
    auto* button = dynamic_cast<TBitBtn*>(Sender);
    // "Pomoc" leaves the box open, and with it the answer it has so far.
    if (button && button->ModalResult() != mrNone)
        MessageResult = button->ModalResult();
}

void TMessageDialog::ScrollText(int32_t BoxHeight, int32_t TextMargin)
{
    const int32_t frame = Height() - ClientHeight();
    SetHeight(BoxHeight);
    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetName("ScrollBox1");
    ScrollBox1->SetParent(this);
    ScrollBox1->SetBorderStyle(bsNone);
    const int32_t scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t textHeight = BoxHeight - frame - Panel1->Height() - ExLabel1->Top() - TextMargin;
    ScrollBox1->SetBounds(ExLabel1->Left(), ExLabel1->Top(), ExLabel1->Width() + scrollBarWidth,
                          std::max(textHeight, 1));
    ExLabel1->SetParent(ScrollBox1);
    ExLabel1->SetLeft(0);
    ExLabel1->SetTop(0);
    SetWidth(Width() + scrollBarWidth);
}

TBitBtn* TMessageDialog::ButtonFor(TModalResult Result) const
{
    for (TBitBtn* button : FButtons)
        if (button->ModalResult() == Result)
            return button;
    return nullptr;
}

void TMessageDialog::Dispatch(TMessage& Message)
{
    // What the hook left open closes as by the system box.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

// ----- The box -----

int32_t ShowMessageDialog(const std::string& Text, uint8_t Kind, TMsgDlgButtons Buttons, int32_t MaxWidth,
                          std::optional<TMsgDlgBtn> Focused)
{
    // A box asked for while one is open is not shown, and leaves the open box's answer alone.
    if (MessageDialogOpen)
        return mrCancel;
    MessageResult = mrCancel;
    MessageDialogOpen = true;
    struct TOpenGuard {
        ~TOpenGuard() { MessageDialogOpen = false; }
    } guard;

    const auto dialog = std::make_unique<TMessageDialog>(nullptr);
    TExLabel& label = *dialog->ExLabel1;
    // Every box keeps the room a one-line text has above the buttons.
    label.SetCaption("X");
    const int32_t textMargin =
        dialog->ClientHeight() - dialog->Panel1->Height() - label.Top() - label.Height();
    label.SetCaption(Text);
    int32_t textHeight = label.Height();
    if (Kind < 4) {
        dialog->SetCaption(KindCaptions[Kind]);
        dialog->SetIconIndex(KindIcons[Kind]);
    }

    // Whatever the caller allows, the box stays within the screen: a longer text wraps at its width.
    const int32_t widest = Screen->Width() - ScreenMargin - LabelRoom;
    const int32_t wrapWidth = MaxWidth > 0 ? std::min(MaxWidth, widest) : widest;
    if (label.Width() > wrapWidth) {
        const int32_t lines = label.Width() / wrapWidth;
        // A text of several lines is as high as all of them: the lines it gains count one line each.
        const int32_t lineHeight = OneLineHeight(label);
        textHeight = WrappedHeight(label, wrapWidth);
        dialog->SetHeight(dialog->Height() + lines * lineHeight);
        label.SetHeight(std::max((lines + 2) * lineHeight, textHeight));
    }
    dialog->SetWidth(label.Width() + LabelRoom);
    // A text of several lines gets their height; one taller than the screen scrolls.
    const int32_t frame = dialog->Height() - dialog->ClientHeight();
    const int32_t needed = label.Top() + textHeight + textMargin + dialog->Panel1->Height() + frame;
    if (dialog->Height() < needed)
        dialog->SetHeight(needed);
    const int32_t tallest = Screen->Height() - ScreenMargin;
    if (dialog->Height() > tallest)
        dialog->ScrollText(tallest, textMargin);

    const auto count = static_cast<int32_t>(std::popcount(Buttons.Mask() & ((1u << (mbHelp + 1)) - 1)));
    if (dialog->Width() < count * ButtonPitch)
        dialog->SetWidth(count * ButtonPitch);
    int32_t x = dialog->Width() / 2 + count * ButtonPitch / 2 - ButtonPitch;
    TBitBtn* focused = nullptr;
    for (const TButtonInfo& info : ButtonTable) {
        if (!Buttons.Contains(info.Button))
            continue;
        TBitBtn* button = dialog->AddMessageButton(info.Caption, x, info.Glyph, dialog->Panel1, info.Result);
        // The right-most button answers Enter unless the caller named another.
        if (!focused || (Focused && info.Button == *Focused))
            focused = button;
        x -= ButtonPitch;
    }
    if (focused)
        dialog->SetActiveControl(focused);

    dialog->ShowModal();
    return MessageResult;
}

int32_t MessageBoxAsDialog(const std::string& Text, const std::string&, uint32_t Flags)
{
    uint8_t kind = mkInformation;
    switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND:
        kind = mkError;
        break;
    case MB_ICONQUESTION:
        kind = mkConfirmation;
        break;
    case MB_ICONEXCLAMATION:
        kind = mkWarning;
        break;
    default:
        break;
    }
    TMsgDlgButtons buttons{mbOK};
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = TMsgDlgButtons{mbOK, mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = TMsgDlgButtons{mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        buttons = TMsgDlgButtons{mbYes, mbNo, mbCancel};
        break;
    case MB_YESNO:
        buttons = TMsgDlgButtons{mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        buttons = TMsgDlgButtons{mbRetry, mbCancel};
        break;
    default:
        break;
    }
    // The modal results are the box's ID* values.
    return ShowMessageDialog(Text, kind, buttons, MessageBoxWrapWidth);
}

int32_t GetMessageResult()
{
    return MessageResult;
}

TMessageDialogHook SetMessageDialogHook(TMessageDialogHook Hook)
{
    return TFormHook::Instance().Exchange(std::move(Hook));
}
