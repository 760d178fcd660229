/*
 * Fills an owner-drawn, sorted combo box with font family names and draws each one with a glyph
 * for its kind. PopulateList asks the font-family service for the screen, the printer or both,
 * filters the families by the option set and stores kind bits in each item's object slot. DrawItem
 * reads those bits back to pick the glyph and to decide whether to draw the name in its own font.
 * The selected name survives refills: CreateWnd and Reset read FontName first and select it again
 * afterwards, and FPendingName carries the name while no window exists. Change events go through
 * DoChange, which stays silent while loading.
 */
#include "controls/FontComboBox.h"

#include "controls/ControlUtils.h"
#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/graphics/Resources.h"

namespace {

std::unique_ptr<TBitmap> LoadGlyph(const char* Name)
{
    // A missing resource throws, so construction fails instead of leaving a null glyph.
    std::unique_ptr<TBitmap> glyph = LoadBitmapResource(HInstance, Name);
    if (!glyph)
        throw EResNotFound(std::string("Resource ") + Name + " not found");
    glyph->SetTransparent(true);
    return glyph;
}

bool PassesOptions(const TFontFamilyInfo& Family, TFontListOptions Options)
{
    // Every chosen option must pass. foTrueTypeOnly and foScalableOnly both test Scalable, and a
    // family flagged Symbol or carrying SYMBOL_CHARSET counts as a symbol font.
    constexpr TFontCharset OEM = 255;
    if (Options.Contains(foAnsiOnly) && Family.Charset != ANSI_CHARSET)
        return false;
    if (Options.Contains(foTrueTypeOnly) && !Family.Scalable)
        return false;
    if (Options.Contains(foFixedPitchOnly) && !Family.FixedPitch)
        return false;
    if (Options.Contains(foNoOEMFonts) && Family.Charset == OEM)
        return false;
    if (Options.Contains(foOEMFontsOnly) && Family.Charset != OEM)
        return false;
    if (Options.Contains(foNoSymbolFonts) && (Family.Symbol || Family.Charset == SYMBOL_CHARSET))
        return false;
    if (Options.Contains(foScalableOnly) && !Family.Scalable)
        return false;
    return true;
}

intptr_t FontKindBits(const TFontFamilyInfo& Family)
{
    // A scalable non-symbol family gets 4 + 256 = 260; a non-scalable symbol family gets 0.
    intptr_t bits = Family.Scalable ? TRUETYPE_FONTTYPE : 0;
    if (!Family.Symbol && Family.Charset != SYMBOL_CHARSET)
        bits += NonSymbolFontFlag;
    return bits;
}

intptr_t ItemBits(TStrings* Items, int32_t Index)
{
    // The object slot holds kind bits rather than an object; they are only ever cast back to an
    // integer.
    return reinterpret_cast<intptr_t>(Items->Objects(Index));
}

} // namespace

TFontComboBox::TFontComboBox(TComponent* AOwner)
    : TOwnerDrawComboBox(AOwner), FTrueTypeGlyph(LoadGlyph("TRUETYPE_FNT")),
      FDeviceGlyph(LoadGlyph("DEVICE_FNT"))
{
    // Because the list is sorted, item indexes do not follow the order in which families were
    // added.
    SetSorted(true);
}

TFontComboBox::~TFontComboBox() = default;

int32_t TFontComboBox::GetItemHeight()
{
    // Rows take the base height or the glyph height minus one, whichever is larger; a 16-pixel
    // glyph gives at least 15.
    return IntMax(TOwnerDrawComboBox::GetItemHeight(), FTrueTypeGlyph->Height() - 1);
}

void TFontComboBox::PopulateList()
{
    // Without a window the list is left as it is.
    if (!HandleAllocated())
        return;
    Items()->BeginUpdate();
    try {
        Items()->Clear();
        auto addFamilies = [this](TFontDevice Device) {
            // IndexOf skips names already listed, so with fdBoth a family found for both devices
            // appears once.
            for (const TFontFamilyInfo& family : FontFamilies(Device))
                if (Items()->IndexOf(family.Name) < 0 && PassesOptions(family, FOptions))
                    Items()->AddObject(family.Name, reinterpret_cast<TObjectPtr>(FontKindBits(family)));
        };
        if (FDevice == fdScreen || FDevice == fdBoth)
            addFamilies(TFontDevice::fdScreen);
        if (FDevice == fdPrinter || FDevice == fdBoth) {
            // Only exceptions derived from Exception are swallowed; any other error still reaches
            // the outer handler.
            try {
                addFamilies(TFontDevice::fdPrinter);
            } catch (const Exception&) {
                // A printer that cannot be asked adds nothing.
            }
        }
    } catch (...) {
        // EndUpdate runs on the error path as well as the normal one, so the list is never left
        // locked.
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
}

void TFontComboBox::CreateWnd()
{
    // With no window yet, FontName returns FPendingName; that name is selected again once the
    // window exists.
    const std::string name = FontName();
    TOwnerDrawComboBox::CreateWnd();
    KeepFontName(name);
}

void TFontComboBox::Reset()
{
    if (!HandleAllocated())
        return;
    const std::string name = FontName();
    PopulateList();
    KeepFontName(name);
}

void TFontComboBox::KeepFontName(const std::string& Name)
{
    SelectFontName(Name);
    // The change event fires only when a non-empty name is no longer listed, as when a new option
    // filters it out.
    if (!Name.empty() && Items()->IndexOf(Name) < 0)
        DoChange();
}

void TFontComboBox::SelectFontName(const std::string& Name)
{
    FPendingName = Name;
    const int32_t index = Items()->IndexOf(Name); // case ignored
    if (index >= 0) {
        SetItemIndex(index);
        return;
    }
    // When the name is not found, the selection is cleared. An editable style still shows the name
    // as text, while a drop-down list can show only its items.
    SetItemIndex(-1);
    if (Style() != ocsDropDownList)
        SetText(Name);
}

std::string TFontComboBox::FontName()
{
    // Before the list is filled a drop-down list cannot show the name: it is kept until then.
    return HandleAllocated() ? Text() : FPendingName;
}

void TFontComboBox::SetFontName(const std::string& Value)
{
    if (Value == FontName())
        return;
    // While loading, the name is only stored: the list may not exist yet and no change event
    // fires.
    if (ComponentState().Contains(csLoading)) {
        FPendingName = Value;
        SetText(Value);
        return;
    }
    SelectFontName(Value);
    DoChange();
}

void TFontComboBox::SetDevice(TFontDialogDevice Value)
{
    if (FDevice == Value)
        return;
    FDevice = Value;
    Reset();
}

void TFontComboBox::SetOptions(TFontListOptions Value)
{
    if (FOptions == Value)
        return;
    FOptions = Value;
    Reset();
}

void TFontComboBox::SetTrueTypeOnly(bool Value)
{
    // This goes through SetOptions so the list is refilled.
    SetOptions(Value ? FOptions + foTrueTypeOnly : FOptions - foTrueTypeOnly);
}

void TFontComboBox::SetUseFonts(bool Value)
{
    if (FUseFonts == Value)
        return;
    FUseFonts = Value;
    // Only drawing depends on UseFonts, so a repaint is enough.
    Invalidate();
}

void TFontComboBox::Click()
{
    TOwnerDrawComboBox::Click();
    // Every click reports a change, even one on the item already selected.
    DoChange();
}

void TFontComboBox::Select()
{
    // The click has already reported the change.
    if (OnSelect)
        OnSelect(this);
}

void TFontComboBox::Change()
{
    // A typed name selects its font when the list has it.
    const int32_t index = Items()->IndexOf(Text());
    // When the typed text matches a different item, as "arial" matches "Arial", that item is
    // selected. The typed text is then put back so the selection does not replace what was typed.
    if (index >= 0 && index != ItemIndex()) {
        const std::string typed = Text();
        SetItemIndex(index);
        SetText(typed);
    }
    DoChange();
}

void TFontComboBox::DoChange()
{
    if (!ComponentState().Contains(csLoading) && OnChange)
        OnChange(this);
}

void TFontComboBox::Dispatch(TMessage& Message)
{
    TOwnerDrawComboBox::Dispatch(Message);
    // The base handles the message first; when fonts are added or removed, the list is then
    // refilled with the chosen name kept.
    if (Message.Msg == WM_FONTCHANGE)
        Reset();
}

void TFontComboBox::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *Canvas();
    // The background is filled before the range check, so an index of -1 still paints a blank row.
    canvas.FillRect(Rect);
    if (Index < 0 || Index >= Items()->Count())
        return;
    const intptr_t bits = ItemBits(Items(), Index);
    // The TrueType glyph wins when both bits are set.
    const TBitmap* glyph = (bits & TRUETYPE_FONTTYPE) ? FTrueTypeGlyph.get()
                           : (bits & DEVICE_FONTTYPE) ? FDeviceGlyph.get()
                                                      : nullptr;
    // Without a glyph the text starts at Left + 26. With a 16-wide glyph drawn at Left + 2, the
    // text starts at Left + 22.
    int32_t textLeft = Rect.Left + 20 + 6;
    if (glyph) {
        // Centres the glyph vertically: a row 18 high and a glyph 12 high give Top + 3.
        const int32_t top = Rect.Top + (Rect.Bottom - Rect.Top - glyph->Height()) / 2;
        canvas.Draw(Rect.Left + 2, top, *glyph);
        textLeft = Rect.Left + glyph->Width() + 6;
    }
    const std::string name = Items()->Get(Index);
    // Symbol fonts are drawn in the canvas font instead of their own.
    if (FUseFonts && (bits & NonSymbolFontFlag))
        canvas.Font().SetName(name);
    TRect text{textLeft, Rect.Top, Rect.Right, Rect.Bottom};
    // A clear brush draws the name over the filled background; the solid brush is restored for the
    // next fill.
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(name, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush().SetStyle(bsSolid);
}

void TFontComboBox::DeclareProperties(TProperties<TFontComboBox>& P)
{
    P.String("FontName", &TFontComboBox::FontName, &TFontComboBox::SetFontName);
    // The fdScreen default matches the field's initial value.
    P.Enumeration("Device", &TFontComboBox::Device, &TFontComboBox::SetDevice, FontDialogDeviceNames)
        .Default(fdScreen);
    P.Set("Options", &TFontComboBox::Options, &TFontComboBox::SetOptions, FontListOptionNames);
    P.Boolean("UseFonts", &TFontComboBox::UseFonts, &TFontComboBox::SetUseFonts).Default(false);
}
