/*
 * Builds the about dialog in code. The constructor sets up the form, stacks three copies of the
 * product-name title at small offsets, and adds a version label, a silver panel of credit lines
 * and an OK button. The version's caption is filled only when the form is shown, by the OnShow
 * handler calling FormShow, so it reflects VersionText at each showing rather than at
 * construction.
 */
#include "app/AboutBox.h"

#include "app/Globals.h"
#include "app/PlaceControl.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

TAboutBox* AboutBox = nullptr;

namespace {

constexpr const char* ProductName = "Ferundo";
constexpr const char* CreditLines[] = {
    "Zařazení provozovaných činností"_cp1250,
    "podle požárního nebezpečí"_cp1250,
};

// Every title copy gets the same fixed 506 x 40 box, centred caption and font; only the offset and
// colour differ, so the copies overlap into a shadow. With Left 10 the box ends at 516, leaving 10
// pixels to the right edge of the 526-wide client area.
TLabel* TitleLabel(TAboutBox* Box, const char* Name, int32_t Left, int32_t Top, TColor Color)
{
    auto* label = new TLabel(Box);
    label->SetName(Name);
    label->SetParent(Box);
    label->SetAutoSize(false);
    label->SetBounds(Left, Top, 506, 40);
    label->SetAlignment(taCenter);
    label->SetWordWrap(true);
    label->SetTransparent(true);
    label->Font()->SetName("MS Sans Serif");
    label->Font()->SetHeight(-32);
    label->Font()->SetStyle(TFontStyles{fsBold});
    label->Font()->SetColor(Color);
    label->SetCaption(ProductName);
    return label;
}

} // namespace

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner)
{
    SetName("AboutBox");
    SetCaption("O programu");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize({526, 319});
    SetColor(clBlack);
    // The lambda captures this, so each showing runs FormShow on this dialog.
    OnShow = [this](TObject* Sender) { FormShow(Sender); };

    // Made black, lime, green: the green one lies on top.
    Title1 = TitleLabel(this, "Title1", 9, 3, clBlack);
    Title2 = TitleLabel(this, "Title2", 11, 6, clLime);
    Title3 = TitleLabel(this, "Title3", 10, 5, clGreen);

    Version = new TLabel(this);
    Version->SetName("Version");
    Version->SetParent(this);
    Version->SetLeft(373);
    Version->SetTop(15);
    Version->SetTransparent(true);
    Version->Font()->SetName("MS Sans Serif");
    Version->Font()->SetHeight(-16);
    Version->Font()->SetColor(clYellow);

    CreditsPanel = PlaceControl<TPanel>(this, this, "CreditsPanel", 40, 64, 446, 200);
    CreditsPanel->SetBevelOuter(bvLowered);
    CreditsPanel->SetColor(clSilver);
    CreditsPanel->SetCaption("");
    // Tops are relative to CreditsPanel, the labels' parent: the two lines sit at 70 and 98, 28
    // apart.
    int32_t top = 70;
    for (const char* line : CreditLines) {
        auto* label = new TLabel(this);
        label->SetParent(CreditsPanel);
        label->SetAutoSize(false);
        label->SetBounds(8, top, 430, 24);
        label->SetAlignment(taCenter);
        label->SetTransparent(true);
        label->Font()->SetName("MS Sans Serif");
        label->Font()->SetHeight(-16);
        label->Font()->SetColor(clBlack);
        label->SetCaption(line);
        top += 28;
    }

    OKButton = PlaceControl<TButton>(this, this, "OKButton", 225, 280, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormShow(TObject* Sender)
{
    Version->SetCaption(VersionText);
}
