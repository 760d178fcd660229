#include "app/MessageDialog.h"

#include <bit>
#include <utility>

#include "controls/ExLabel.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalFormHook.h"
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
// A private message: runs the test hook once the modal loop is going.
constexpr uint32_t CM_ANSWERBYHOOK = WM_APP + 0x3A1;

int32_t MessageResult = mrCancel;
bool MessageDialogOpen = false;
using TFormHook = TModalFormHook<TMessageDialog>;

// ----- Pictures -----

// The pictures' background: the bottom-left pixel, which the image and the buttons leave out.
constexpr TColor PictureBack = RGB(255, 0, 255);

std::unique_ptr<TBitmap> NewPicture(int32_t Size)
{
    auto picture = std::make_unique<TBitmap>(Size, Size);
    TCanvas& canvas = picture->Canvas();
    canvas.Brush().SetColor(PictureBack);
    canvas.FillRect(Rect(0, 0, Size, Size));
    return picture;
}

void Disc(TCanvas& Canvas, const TRect& R, TColor Fill, TColor Edge)
{
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(Edge);
    Canvas.Brush().SetColor(Fill);
    Canvas.Ellipse(R);
}

void Box(TCanvas& Canvas, const TRect& R, TColor Fill)
{
    Canvas.Brush().SetColor(Fill);
    Canvas.FillRect(R);
}

void Shape(TCanvas& Canvas, const std::vector<TPoint>& Points, TColor Fill)
{
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(Fill);
    Canvas.Brush().SetColor(Fill);
    Canvas.Polygon(Points);
}

// A question mark of bars in a square of Size pixels from (X, Y), Size a multiple of 8 or so.
void QuestionMark(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Unit, TColor Color)
{
    const auto at = [&](int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
        Box(Canvas, Rect(X + Left * Unit, Y + Top * Unit, X + Right * Unit, Y + Bottom * Unit), Color);
    };
    at(1, 0, 4, 1); // the top of the hook
    at(0, 1, 1, 2);
    at(4, 1, 5, 3);
    at(2, 3, 4, 4);
    at(2, 4, 3, 5); // the stem
    at(2, 6, 3, 7); // the dot
}

// A slanted bar from (X1, Y1) to (X2, Y2), Half pixels to either side.
void Bar(TCanvas& Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Half, TColor Color)
{
    if ((X2 - X1) * (Y2 - Y1) >= 0) // falling to the right
        Shape(
            Canvas,
            {{X1 - Half, Y1 + Half}, {X1 + Half, Y1 - Half}, {X2 + Half, Y2 - Half}, {X2 - Half, Y2 + Half}},
            Color);
    else
        Shape(
            Canvas,
            {{X1 - Half, Y1 - Half}, {X1 + Half, Y1 + Half}, {X2 + Half, Y2 + Half}, {X2 - Half, Y2 - Half}},
            Color);
}

std::unique_ptr<TBitmap> IconPicture(int32_t Index)
{
    auto picture = NewPicture(58);
    TCanvas& canvas = picture->Canvas();
    switch (Index) {
    case 0: // information: a white "i" on a blue disc
        Disc(canvas, Rect(3, 3, 55, 55), RGB(32, 80, 200), RGB(16, 40, 120));
        Box(canvas, Rect(25, 12, 33, 20), clWhite);
        Box(canvas, Rect(25, 24, 33, 46), clWhite);
        Box(canvas, Rect(21, 24, 25, 28), clWhite);
        Box(canvas, Rect(21, 42, 37, 46), clWhite);
        break;
    case 1: // question: a white "?" on a blue disc
        Disc(canvas, Rect(3, 3, 55, 55), RGB(32, 80, 200), RGB(16, 40, 120));
        QuestionMark(canvas, 17, 11, 5, clWhite);
        break;
    case 2: // warning: a black "!" in a yellow triangle
        Shape(canvas, {{29, 3}, {55, 52}, {3, 52}}, RGB(40, 40, 40));
        Shape(canvas, {{29, 9}, {50, 49}, {8, 49}}, RGB(250, 210, 0));
        Box(canvas, Rect(26, 19, 32, 38), clBlack);
        Box(canvas, Rect(26, 41, 32, 46), clBlack);
        break;
    default: // error: a white cross on a red disc
        Disc(canvas, Rect(3, 3, 55, 55), RGB(210, 30, 30), RGB(120, 10, 10));
        Bar(canvas, 18, 18, 40, 40, 4, clWhite);
        Bar(canvas, 18, 40, 40, 18, 4, clWhite);
        break;
    }
    canvas.Release();
    return picture;
}

std::unique_ptr<TBitmap> GlyphPicture(int32_t Index)
{
    auto picture = NewPicture(16);
    TCanvas& canvas = picture->Canvas();
    const TColor green = RGB(0, 140, 0);
    const TColor red = RGB(200, 0, 0);
    const TColor blue = RGB(0, 0, 190);
    switch (Index) {
    case 0: // help
        QuestionMark(canvas, 3, 1, 2, blue);
        break;
    case 1: // ignore: an arrow that passes by
        Box(canvas, Rect(1, 6, 10, 10), blue);
        Shape(canvas, {{9, 3}, {15, 8}, {9, 13}}, blue);
        break;
    case 2: // retry: a ring with an arrowhead
        canvas.Pen().SetWidth(2);
        canvas.Pen().SetColor(green);
        canvas.Brush().SetStyle(bsClear);
        canvas.Ellipse(Rect(2, 3, 14, 15));
        Box(canvas, Rect(9, 1, 16, 7), PictureBack);
        Shape(canvas, {{8, 0}, {14, 4}, {8, 8}}, green);
        break;
    case 3: // cancel: a red cross
        Bar(canvas, 3, 3, 12, 12, 1, red);
        Bar(canvas, 3, 12, 12, 3, 1, red);
        break;
    case 4: // OK and yes: a green tick
        Shape(canvas, {{1, 8}, {4, 5}, {6, 8}, {12, 2}, {15, 5}, {6, 14}}, green);
        break;
    default: // no: a barred red ring
        canvas.Pen().SetWidth(2);
        canvas.Pen().SetColor(red);
        canvas.Brush().SetStyle(bsClear);
        canvas.Ellipse(Rect(2, 2, 14, 14));
        Bar(canvas, 4, 4, 11, 11, 1, red);
        break;
    }
    canvas.Release();
    return picture;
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

    ImageList1 = new TImageList(this, 58, 58);
    ImageList1->SetName("ImageList1");
    for (int32_t i = 0; i < 4; ++i)
        ImageList1->Add(*IconPicture(i), nullptr);
    ImageList2 = new TImageList(this, 16, 16);
    ImageList2->SetName("ImageList2");
    ImageList2->SetBkColor(PictureBack);
    for (int32_t i = 0; i < 6; ++i)
        ImageList2->AddMasked(*GlyphPicture(i), PictureBack);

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

int32_t ShowMessageDialog(const std::string& Text, uint8_t Kind, TMsgDlgButtons Buttons, int32_t MaxWidth)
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
    label.SetCaption(Text);
    if (Kind < 4) {
        dialog->SetCaption(KindCaptions[Kind]);
        dialog->SetIconIndex(KindIcons[Kind]);
    }

    if (MaxWidth > 0 && label.Width() > MaxWidth) {
        const int32_t lines = label.Width() / MaxWidth;
        const int32_t lineHeight = label.Height();
        label.SetAutoSize(false);
        dialog->SetHeight(dialog->Height() + lines * lineHeight);
        label.SetHeight((lines + 2) * lineHeight);
        label.SetWidth(MaxWidth);
        label.SetWordWrap(true);
    }
    dialog->SetWidth(label.Width() + 100);

    const auto count = static_cast<int32_t>(std::popcount(Buttons.Mask() & ((1u << (mbHelp + 1)) - 1)));
    if (dialog->Width() < count * ButtonPitch)
        dialog->SetWidth(count * ButtonPitch);
    int32_t x = dialog->Width() / 2 + count * ButtonPitch / 2 - ButtonPitch;
    for (const TButtonInfo& info : ButtonTable) {
        if (!Buttons.Contains(info.Button))
            continue;
        dialog->AddMessageButton(info.Caption, x, info.Glyph, dialog->Panel1, info.Result);
        x -= ButtonPitch;
    }
    // The right-most button answers Enter.
    if (!dialog->Buttons().empty())
        dialog->SetActiveControl(dialog->Buttons().front());

    dialog->ShowModal();
    return MessageResult;
}

int32_t GetMessageResult()
{
    return MessageResult;
}

TMessageDialogHook SetMessageDialogHook(TMessageDialogHook Hook)
{
    return TFormHook::Instance().Exchange(std::move(Hook));
}
