/*
 * Builds the borderless one-line text prompt and runs it modal for InputText. SetPrompt writes the
 * prompt into three overlapping labels and widens the window to fit both the prompt and fifty
 * characters in the edit. OK returns the text through the modal result; Esc, "Zrušit" or a window
 * left open by the test hook returns an empty result. Dispatch hands the private message to the
 * shared modal-form hook, which runs a test's answer once the modal loop is going.
 */
#include "app/InputDialog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/NamedControl.h"
#include "app/PlaceControl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalFormHook.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Window.h"

namespace {

// A private message: runs the test hook once the modal loop is going.
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A2;

using TFormHook = TModalFormHook<TDialogForm>;

TLabel* PromptLabel(TDialogForm* Form, TWinControl* Parent, const char* Name, int32_t Left, int32_t Top,
                    TColor Color)
{
    auto* label = new TLabel(Form);
    label->SetName(Name);
    label->SetParent(Parent);
    label->SetLeft(Left);
    label->SetTop(Top);
    // Transparency lets the three labels, offset by a pixel, show through one another.
    label->SetTransparent(true);
    label->Font()->SetName("MS Sans Serif");
    label->Font()->SetHeight(-16);
    label->Font()->SetColor(Color);
    return label;
}

} // namespace

TDialogForm::TDialogForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("DialogForm");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientSize({300, 100});
    Constraints()->SetMinWidth(100);
    // KeyPreview lets the form see Esc before the focused edit does.
    KeyPreview = true;
    OnKeyPress = [this](TObject* Sender, char& Key) { FormKeyPress(Sender, Key); };
    // The edit's window exists once the form shows: only then can its text be selected.
    OnShow = [this](TObject*) { Edit1->SelectAll(); };

    // The right strip is created before the alClient panel, so the panel fills only the rest.
    Panel1 = NewControl<TPanel>(this, this, "Panel1", alRight);
    Panel1->SetWidth(4);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption("");
    Panel1->SetColor(clGray);

    Panel2 = NewControl<TPanel>(this, this, "Panel2", alClient);
    Panel2->SetBevelOuter(bvRaised);
    Panel2->SetCaption("");

    // Painted in this order, the three give the prompt an engraved look.
    Label1 = PromptLabel(this, Panel2, "Label1", 15, 7, clBlack);
    Label2 = PromptLabel(this, Panel2, "Label2", 16, 9, clWhite);
    Label3 = PromptLabel(this, Panel2, "Label3", 15, 8, clBlue);

    Edit1 = PlaceControl<TEdit>(this, Panel2, "Edit1", 15, 34, 266, 21);
    Edit1->SetAnchors(TAnchors{akLeft, akTop, akRight});
    // The edit itself stops typing beyond fifty characters.
    Edit1->SetMaxLength(InputTextMaxLength);

    Button1 = PlaceControl<TButton>(this, Panel2, "Button1", 126, 66, 75, 25);
    Button1->SetAnchors(TAnchors{akRight, akBottom});
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);

    Button2 = PlaceControl<TButton>(this, Panel2, "Button2", 206, 66, 75, 25);
    Button2->SetAnchors(TAnchors{akRight, akBottom});
    Button2->SetCaption("Zrušit"_cp1250);
    Button2->SetModalResult(mrCancel);
}

TDialogForm::~TDialogForm() = default;

void TDialogForm::SetPrompt(const std::string& Prompt)
{
    Label1->SetCaption(Prompt);
    Label2->SetCaption(Prompt);
    Label3->SetCaption(Prompt);
    // For example, a 200-pixel prompt asks for 240 pixels, and the larger of that and the text
    // width wins. Because the edit is anchored right, widening the form widens the edit with it.
    SetWidth(std::max(Label1->Width() + 40, WidthForWholeText()));
}

int32_t TDialogForm::WidthForWholeText() const
{
    // Fifty middling characters, and the edit's frame and margins around them.
    constexpr int32_t EditFrame = 10;
    // A 1x1 bitmap only provides a canvas to measure text in the edit's font.
    TBitmap measure(1, 1);
    measure.Canvas().SetFont(*Edit1->Font());
    const int32_t text = measure.Canvas().TextWidth(std::string(InputTextMaxLength, 'n'));
    // Width() - Edit1->Width() is the space around the edit at the moment: 300 - 266 = 34 at
    // construction. Fifty 'n' of 350 pixels would give 350 + 10 + 34 = 394.
    return text + EditFrame + (Width() - Edit1->Width());
}

void TDialogForm::FormKeyPress(TObject* Sender, char& Key)
{
    if (Key == '\x1B')
        Button2->Click();
}

void TDialogForm::Dispatch(TMessage& Message)
{
    // What the hook left open is cancelled.
    if (!TFormHook::Instance().Answer(*this, Message, CM_ANSWERBYHOOK, FHookPosted))
        TForm::Dispatch(Message);
}

void InputText(const std::string& Prompt, const std::string& Default, std::string& Result)
{
    const auto dialog = std::make_unique<TDialogForm>(nullptr);
    dialog->SetPrompt(Prompt);
    // The default is cut to fifty characters, and so is the result, in case text was set past the
    // edit's limit.
    dialog->Edit1->SetText(Default.substr(0, InputTextMaxLength));
    dialog->SetActiveControl(dialog->Edit1);
    if (dialog->ShowModal() == mrOk)
        Result = dialog->Edit1->Text().substr(0, InputTextMaxLength);
    else
        Result.clear();
}

TInputDialogHook SetInputDialogHook(TInputDialogHook Hook)
{
    return TFormHook::Instance().Exchange(std::move(Hook));
}
