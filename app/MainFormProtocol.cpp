/*
 * Builds and runs the fire section's protocol editor: a rich edit bound to Table2's Hodnoceni
 * field, with a formatting toolbar, a popup menu and print, save and font dialogs. Toolbar and
 * editor are linked both ways. DBRichEdit1SelectionChange copies the selection's attributes into
 * the toolbar while ToolbarLinked is false, so the change handlers fired by that copying write
 * nothing back, while changes the user makes go into the selection. The "Upravit" check box gates
 * all editing: ticking it enables the toolbar, makes the editor writable and puts Table2 into
 * edit; unticking posts. BuildProtocolEditor creates the controls the other methods use, so it
 * runs first.
 */
#include "app/MainForm.h"

#include <algorithm>
#include <memory>

#include "app/ButtonGlyphs.h"
#include "app/Classification.h"
#include "app/DatabaseTables.h"
#include "app/MenuItems.h"
#include "app/MessageDialog.h"
#include "app/ProtocolComposer.h"
#include "app/ProtocolOutput.h"
#include "app/Startup.h"
#include "controls/ColorComboBox.h"
#include "controls/DBRichEdit.h"
#include "controls/ExSpinEdit.h"
#include "controls/FontComboBox.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Format.h"
#include "platform/base/Stream.h"
#include "platform/base/StringList.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Printer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The protocol of the selected fire section: its editor, the formatting toolbar that writes into the
// editor's selection and shows it, printing and saving as RTF.

namespace {

// Width and height of each toolbar button in pixels; the toolbar panel is this plus 2 high.
constexpr int32_t ToolButtonSize = 24;
const char* const ProtocolJobTitle = "Protokol QVX";
// Asked before Escape drops the edits made to the protocol.
constexpr const char* DiscardChangesQuestion = "Zahodit změny provedené v protokolu?"_cp1250;

// Every button starts disabled; SetToolbarEnabled turns them on together with the other toolbar
// controls once editing is ticked.
TSpeedButton* AddToolButton(TComponent* Owner, TWinControl* Parent, const char* Name, const std::string& Hint,
                            int32_t Left, int32_t GroupIndex)
{
    auto* button = new TSpeedButton(Owner);
    button->SetName(Name);
    button->SetParent(Parent);
    button->SetBounds(Left, 1, ToolButtonSize, ToolButtonSize);
    button->SetHint(Hint);
    button->SetShowHint(true);
    button->SetGroupIndex(GroupIndex);
    button->SetEnabled(false);
    return button;
}

// All three alignment buttons share group 1, so pressing one releases the others and at most one
// stays down.
TSpeedButton* AddAlignmentButton(TComponent* Owner, TWinControl* Parent, const char* Name,
                                 const std::string& Hint, int32_t Left, TButtonPicture Picture)
{
    TSpeedButton* button = AddToolButton(Owner, Parent, Name, Hint, Left, 1);
    button->SetGlyph(ButtonGlyph(Picture).get());
    return button;
}

// B, I and U: each its own group, so that it stays down until clicked again.
TSpeedButton* AddStyleButton(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Caption,
                             const std::string& Hint, int32_t Left, int32_t GroupIndex, TFontStyle Style)
{
    TSpeedButton* button = AddToolButton(Owner, Parent, Name, Hint, Left, GroupIndex);
    button->SetAllowAllUp(true);
    button->SetCaption(Caption);
    button->Font()->SetName("Times New Roman");
    button->Font()->SetSize(10);
    button->Font()->SetStyle(TFontStyles{fsBold} + Style);
    return button;
}

// Set when absent, removed when present.
void ToggleStyle(TExTextAttributes& Attributes, TFontStyle Style)
{
    // Reads the whole style set, flips one member and writes the set back, so the other styles
    // stay; e.g. {fsBold, fsItalic} toggled with fsItalic gives {fsBold}.
    TFontStyles styles = Attributes.Style();
    Attributes.SetStyle(styles.Contains(Style) ? styles - Style : styles + Style);
}

// Any alignment other than center or right, justified for one, counts as left, so one alignment
// button is always shown down.
TAlignment AlignmentOf(TParaAlignment Alignment)
{
    switch (Alignment) {
    case TParaAlignment::paCenter:
        return taCenter;
    case TParaAlignment::paRightJustify:
        return taRightJustify;
    default:
        return taLeftJustify;
    }
}

// True when any byte is above a space; the unsigned cast keeps CP1250 letters at 0x80 and above
// visible. An empty string or "\r\n  " gives false.
bool HasVisibleText(const std::string& Text)
{
    for (char c : Text)
        if (static_cast<unsigned char>(c) > ' ')
            return true;
    return false;
}

} // namespace

void TMainForm::BuildProtocolEditor()
{
    // Sits on the section panel beside the state label and starts the wizard for the selected
    // section.
    HodnoceniButton = new TButton(this);
    HodnoceniButton->SetName("HodnoceniButton");
    HodnoceniButton->SetParent(PUPanel);
    HodnoceniButton->SetCaption("Hodnotit");
    HodnoceniButton->SetBounds(255, 62, 75, 25);
    HodnoceniButton->OnClick = [this](TObject* S) { HodnoceniButtonClick(S); };

    CheckBoxUprav->OnClick = [this](TObject* S) { CheckBoxUpravClick(S); };

    PUPanel->SetColor(clSilver);

    PanelNastroju = new TPanel(this);
    PanelNastroju->SetName("PanelNastroju");
    PanelNastroju->SetParent(PUPanel);
    PanelNastroju->SetCaption("");
    PanelNastroju->SetBevelOuter(bvNone);
    PanelNastroju->SetParentColor(true);
    PanelNastroju->SetBounds(90, 92, 440, ToolButtonSize + 2);

    // next hands out left positions along the toolbar and advances by the width given; the extra 4
    // leaves a gap after the alignment and style groups. Traced: 0, 24, 48, then 76, 100, 124,
    // then the font box at 152, the size box at 286 and the colour box at 336, ending at 436
    // inside the 440-wide panel.
    int32_t left = 0;
    const auto next = [&left](int32_t Width) {
        const int32_t at = left;
        left += Width;
        return at;
    };
    SpeedButton1 = AddAlignmentButton(this, PanelNastroju, "SpeedButton1", "Zarovnání do leva"_cp1250,
                                      next(ToolButtonSize), TButtonPicture::AlignLeft);
    SpeedButton2 = AddAlignmentButton(this, PanelNastroju, "SpeedButton2", "Zarovnání na střed"_cp1250,
                                      next(ToolButtonSize), TButtonPicture::AlignCenter);
    SpeedButton3 = AddAlignmentButton(this, PanelNastroju, "SpeedButton3", "Zarovnání do prava"_cp1250,
                                      next(ToolButtonSize + 4), TButtonPicture::AlignRight);
    SpeedButton5 = AddStyleButton(this, PanelNastroju, "SpeedButton5", "B", "Tučné"_cp1250,
                                  next(ToolButtonSize), 2, fsBold);
    SpeedButton6 = AddStyleButton(this, PanelNastroju, "SpeedButton6", "I", "Kurzíva"_cp1250,
                                  next(ToolButtonSize), 3, fsItalic);
    SpeedButton7 = AddStyleButton(this, PanelNastroju, "SpeedButton7", "U", "Podtržené"_cp1250,
                                  next(ToolButtonSize + 4), 4, fsUnderline);
    // The alignment buttons share their handlers with the popup menu's align items.
    SpeedButton1->OnClick = [this](TObject* S) { left1Click(S); };
    SpeedButton2->OnClick = [this](TObject* S) { center1Click(S); };
    SpeedButton3->OnClick = [this](TObject* S) { right1Click(S); };
    SpeedButton5->OnClick = [this](TObject* S) { SpeedButton5Click(S); };
    SpeedButton6->OnClick = [this](TObject* S) { SpeedButton6Click(S); };
    SpeedButton7->OnClick = [this](TObject* S) { SpeedButton7Click(S); };

    FontComboBox1 = new TFontComboBox(this);
    FontComboBox1->SetName("FontComboBox1");
    FontComboBox1->SetParent(PanelNastroju);
    FontComboBox1->SetBounds(next(134), 2, 130, 22);
    FontComboBox1->SetHint("Písmo"_cp1250);
    FontComboBox1->SetShowHint(true);
    FontComboBox1->OnChange = [this](TObject* S) { FontComboBox1Change(S); };

    ExSpinEdit1 = new TExSpinEdit(this);
    ExSpinEdit1->SetName("ExSpinEdit1");
    ExSpinEdit1->SetParent(PanelNastroju);
    // Sizes are limited to 5 to 72 points, starting at 10.
    ExSpinEdit1->SetMinValue(5);
    ExSpinEdit1->SetMaxValue(72);
    ExSpinEdit1->SetValue(10);
    ExSpinEdit1->SetBounds(next(50), 2, 46, 22);
    ExSpinEdit1->SetHint("Velikost písma"_cp1250);
    ExSpinEdit1->SetShowHint(true);
    ExSpinEdit1->SetButtonKind(bkStandard);
    // A typed size goes into the selection on Enter or when the box is left, not digit by digit ("16"
    // would apply 1, clamped to 5, then 16, each an undo step); the arrows apply at once.
    auto sizeTyped = std::make_shared<bool>(false);
    // Clearing the flag before applying means a later exit from the box does not apply the same
    // size a second time.
    const auto applySize = [this, sizeTyped](TObject* S) {
        *sizeTyped = false;
        ExSpinEdit1Change(S);
    };
    // Only marks the size as typed, and only while the toolbar is linked, so a value set by
    // DBRichEdit1SelectionChange never counts as typed.
    ExSpinEdit1->OnChange = [this, sizeTyped](TObject*) { *sizeTyped = ToolbarLinked; };
    ExSpinEdit1->OnTopClick = applySize;
    ExSpinEdit1->OnBottomClick = applySize;
    ExSpinEdit1->OnKeyPress = [this, sizeTyped, applySize](TObject* S, char& Key) {
        // Enter with nothing typed since the last apply is ignored.
        if (Key != '\r' || !*sizeTyped)
            return;
        // Shown as it is applied: clamped to the box's limits.
        ExSpinEdit1->SetValue(ExSpinEdit1->Value());
        applySize(S);
    };
    // Leaving the box with a typed but unapplied size applies it.
    ExSpinEdit1->OnExit = [sizeTyped, applySize](TObject* S) {
        if (*sizeTyped)
            applySize(S);
    };

    ColorComboBox1 = new TColorComboBox(this);
    ColorComboBox1->SetName("ColorComboBox1");
    ColorComboBox1->SetParent(PanelNastroju);
    ColorComboBox1->SetBounds(next(100), 2, 100, 22);
    TStringList names;
    for (const char* name : {"Černá"_cp1250, "Hnědá"_cp1250, "Zelená"_cp1250, "Tmavožlutá"_cp1250,
                             "Tmavomodrá"_cp1250, "Fialová"_cp1250, "teal", "Šedá"_cp1250, "Stříbrná"_cp1250,
                             "Červená"_cp1250, "Světle zelená"_cp1250, "Žlutá"_cp1250, "Modrá"_cp1250,
                             "Růžová"_cp1250, "Tyrkysová"_cp1250, "Bílá"_cp1250})
        names.Add(name);
    ColorComboBox1->SetColorNames(&names);
    ColorComboBox1->SetHint("Barva písma"_cp1250);
    ColorComboBox1->SetShowHint(true);
    ColorComboBox1->OnChange = [this](TObject* S) { ColorComboBox1Change(S); };
    // The toolbar stays disabled until editing is ticked.
    SetToolbarEnabled(false);

    DBRichEdit1 = new TExDBRichEdit(this);
    DBRichEdit1->SetName("DBRichEdit1");
    DBRichEdit1->SetParent(PUPanel);
    // Fills the panel below the toolbar with 8-pixel margins; the toolbar at 92, 26 high, ends at
    // 118, so the editor starts at 122. The anchors let it grow with the panel.
    DBRichEdit1->SetBounds(8, 122, PUPanel->ClientWidth() - 16, PUPanel->ClientHeight() - 130);
    DBRichEdit1->SetAnchors({akLeft, akTop, akRight, akBottom});
    DBRichEdit1->SetScrollBars(ssVertical);
    DBRichEdit1->Font()->SetName("Arial");
    // Writable only while "Upravit" is ticked.
    DBRichEdit1->SetReadOnly(true);
    DBRichEdit1->OnSelectionChange = [this](TObject* S) { DBRichEdit1SelectionChange(S); };
    DBRichEdit1->OnEnter = [this](TObject* S) { EditStr(S); };
    DBRichEdit1->OnExit = [this](TObject* S) { ExitStr(S); };
    DBRichEdit1->OnChange = [this](TObject* S) { ChangeStr(S); };
    // The flag is set before the message is shown, so while it stays set the warning appears once,
    // however many loads report kept pictures; Count is the number shown only as a frame.
    DBRichEdit1->OnPicturesKept = [this](TObject*, int32_t Count) {
        if (KeptPicturesTold)
            return;
        KeptPicturesTold = true;
        ShowMessageDialog("Obrázky v protokolu přesahují paměť vyhrazenou obrázkům jednoho dokumentu. "
                          "Počet obrázků zobrazených jen jako rámeček: "_cp1250 +
                              std::to_string(Count) + ". Při uložení zůstanou beze změny."_cp1250,
                          mkWarning, TMsgDlgButtons{mbOK}, 400);
    };
    // Escape takes the protocol back to what the record holds; edits made since are not dropped
    // without asking, as one key pressed to close a menu would otherwise throw them all away.
    DBRichEdit1->OnKeyPress = [this](TObject*, char& Key) {
        // 27 is the Escape key; an unmodified editor lets it through without asking. Setting Key
        // to 0 swallows it and keeps the edits; No is the default button.
        if (Key != 27 || !DBRichEdit1->Modified())
            return;
        if (ShowMessageDialog(DiscardChangesQuestion, mkConfirmation, TMsgDlgButtons{mbYes, mbNo}, 300,
                              mbNo) != mrYes)
            Key = 0;
    };

    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName("PopupMenu2");
    // The menu stays off while the protocol is read-only; CheckBoxUpravClick switches it on and
    // off with editing.
    PopupMenu2->SetAutoPopup(false);
    Zpet1 = MenuItem(this, "Zpet1", "Zpět o krok"_cp1250, [this](TObject*) { DBRichEdit1->Undo(); });
    Oznacitvse1 =
        MenuItem(this, "Oznacitvse1", "Označit vše"_cp1250, [this](TObject*) { DBRichEdit1->SelectAll(); });
    Ostranit1 = MenuItem(this, "Ostranit1", "Ostranit", [this](TObject*) { DBRichEdit1->ClearSelection(); });
    pismo = MenuItem(this, "pismo", "Změnit písmo"_cp1250, [this](TObject* S) { pismoClick(S); });
    // Has no handler of its own; it only holds the three alignment items.
    align1 = MenuItem(this, "align1", "align");
    center1 = MenuItem(this, "center1", "center", [this](TObject* S) { center1Click(S); });
    left1 = MenuItem(this, "left1", "left", [this](TObject* S) { left1Click(S); });
    right1 = MenuItem(this, "right1", "right", [this](TObject* S) { right1Click(S); });
    align1->Add({center1, left1, right1});
    Kopirovat1 = MenuItem(this, "Kopirovat1", "Kopírovat"_cp1250,
                          [this](TObject*) { DBRichEdit1->CopyToClipboard(); });
    Vlozit1 =
        MenuItem(this, "Vlozit1", "Vložit"_cp1250, [this](TObject*) { DBRichEdit1->PasteFromClipboard(); });
    PopupMenu2->Items()->Add({Zpet1, Oznacitvse1, Ostranit1, pismo, align1, Kopirovat1, Vlozit1});
    DBRichEdit1->SetPopupMenu(PopupMenu2);

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
    // Any printer, or a PDF file.
    PrintDialog1->SetOptions({poPrintToFile});
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetFilter("RTF|*.rtf");
    SaveDialog1->SetDefaultExt("rtf");
    // Asks before overwriting an existing file.
    SaveDialog1->SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    FontDialog1 = new TFontDialog(this);
    FontDialog1->SetName("FontDialog1");

    // The section's panel takes the page below the establishment's fields, so that the protocol
    // gets the room a larger window gives.
    TabSheetAdresa->OnResize = [this](TObject*) {
        // The panel takes what is left below the establishment's fields, never less than the
        // minimum. E.g. with fields 180 high and a minimum of 200, a page 500 high gives 320, and
        // a page 350 high gives 200.
        PUPanel->SetHeight(
            std::max(MinimumSectionPanelHeight, TabSheetAdresa->ClientHeight() - EstablishmentFieldsHeight));
        ArrangeAddressPage();
    };
    // At the least size the window shows the establishment's page whole.
    const int32_t frameWidth = Width() - TabSheetAdresa->ClientWidth();
    const int32_t frameHeight = Height() - TabSheetAdresa->ClientHeight();
    Constraints()->SetMinWidth(AddressPageWidth + frameWidth);
    Constraints()->SetMinHeight(EstablishmentFieldsHeight + MinimumSectionPanelHeight + frameHeight);

    TiskProtokol1->OnClick = [this](TObject* S) { TiskProtokol1Click(S); };
    Ulozitprokol->OnClick = [this](TObject* S) { UlozitprokolClick(S); };
}

void TMainForm::BindProtocolEditor()
{
    DBRichEdit1->SetDataSource(DataSource2);
    DBRichEdit1->SetDataField("Hodnoceni");
}

// HodnoceniButtonClick asks before a new evaluation replaces a protocol for which this is true.
bool TMainForm::ProtocolShowsText()
{
    return HasVisibleText(DBRichEdit1->Text());
}

void TMainForm::EmptyProtocolEditor()
{
    // Emptied before the wizard runs, so the composer starts from an empty editor.
    DBRichEdit1->Clear();
}

// The classification's lines are added after whatever Justification already holds; the protocol is
// then composed from that result and the current records of Table1 and Table2 into the editor.
void TMainForm::ClassifyAndCompose(const TAnswers& Answers, TStrings& Justification)
{
    const TClassification result = ClassifyActivity(Answers);
    for (const std::string& line : result.Justification)
        Justification.Add(line);
    ComposeProtocol(result, *Table1, *Table2, *DBRichEdit1);
}

// ----- Editing on and off -----

void TMainForm::SetToolbarEnabled(bool Value)
{
    // The six buttons and the three boxes are enabled and disabled as one.
    for (TControl* control : std::initializer_list<TControl*>{SpeedButton1, SpeedButton2, SpeedButton3,
                                                              SpeedButton5, SpeedButton6, SpeedButton7,
                                                              FontComboBox1, ExSpinEdit1, ColorComboBox1})
        control->SetEnabled(Value);
}

void TMainForm::CheckBoxUpravClick(TObject* Sender)
{
    // The panel turns white while editing and silver when read-only.
    const bool editing = CheckBoxUprav->Checked();
    SetToolbarEnabled(editing);
    PUPanel->SetColor(editing ? clWhite : clSilver);
    PopupMenu2->SetAutoPopup(editing);
    if (editing) {
        DBRichEdit1->SetReadOnly(false);
        // Edit is entered only when Table2 has a current record, so text typed into the editor
        // goes into that record's buffer.
        if (Table2->Active() && Table2->RecNo() > 0)
            Table2->Edit();
    } else {
        // The protocol's edits go into the record before anything else can touch it.
        if (Table2->Active())
            PostPendingEdit(Table2);
        // Read-only is set only after the post, so the record already holds what was typed.
        DBRichEdit1->SetReadOnly(true);
    }
}

// ----- The toolbar -----

void TMainForm::SpeedButton5Click(TObject* Sender)
{
    // Toggles against the selection's current style, not against the button's Down state.
    ToggleStyle(*DBRichEdit1->SelectionAttributes(), fsBold);
}

void TMainForm::SpeedButton6Click(TObject* Sender)
{
    ToggleStyle(*DBRichEdit1->SelectionAttributes(), fsItalic);
}

void TMainForm::SpeedButton7Click(TObject* Sender)
{
    ToggleStyle(*DBRichEdit1->SelectionAttributes(), fsUnderline);
}

void TMainForm::left1Click(TObject* Sender)
{
    // Applies to the paragraph or paragraphs of the current selection.
    DBRichEdit1->ParagraphAttributes()->SetAlignment(TParaAlignment::paLeftJustify);
}

void TMainForm::center1Click(TObject* Sender)
{
    DBRichEdit1->ParagraphAttributes()->SetAlignment(TParaAlignment::paCenter);
}

void TMainForm::right1Click(TObject* Sender)
{
    DBRichEdit1->ParagraphAttributes()->SetAlignment(TParaAlignment::paRightJustify);
}

void TMainForm::ShowSelectionColorHint()
{
    const int32_t index = ColorComboBox1->ItemIndex();
    // ItemIndex is negative when no listed colour is selected; the hint then keeps its previous
    // text.
    if (index >= 0)
        ColorComboBox1->SetHint("Barva písma "_cp1250 + ColorComboBox1->ColorText(index));
}

void TMainForm::ColorComboBox1Change(TObject* Sender)
{
    // With the link off the change came from showing a new selection and is not written back.
    if (!ToolbarLinked)
        return;
    DBRichEdit1->SelectionAttributes()->SetColor(ColorComboBox1->ColorValue());
    ShowSelectionColorHint();
}

void TMainForm::FontComboBox1Change(TObject* Sender)
{
    if (ToolbarLinked)
        DBRichEdit1->SelectionAttributes()->SetName(FontComboBox1->FontName());
}

void TMainForm::ExSpinEdit1Change(TObject* Sender)
{
    // IsValidText keeps empty or half-typed text from being applied; the value is cast to a whole
    // point size.
    if (ToolbarLinked && ExSpinEdit1->IsValidText())
        DBRichEdit1->SelectionAttributes()->SetSize(static_cast<int32_t>(ExSpinEdit1->Value()));
}

void TMainForm::pismoClick(TObject* Sender)
{
    TFont* font = FontDialog1->Font();
    // The dialog starts with the selection's font, so attributes the user leaves alone are written
    // back unchanged; Cancel leaves the selection as it was.
    GetSelectionFont(*font, *DBRichEdit1);
    if (!FontDialog1->Execute())
        return;
    TExTextAttributes& selection = *DBRichEdit1->SelectionAttributes();
    selection.SetColor(font->Color());
    selection.SetName(font->Name());
    selection.SetCharset(font->Charset());
    selection.SetPitch(font->Pitch());
    selection.SetSize(font->Size());
    selection.SetStyle(font->Style());
    selection.SetHeight(font->Height());
}

void TMainForm::DBRichEdit1SelectionChange(TObject* Sender)
{
    // The link stays off while the toolbar is filled in, so the boxes' change handlers write
    // nothing into the selection.
    ToolbarLinked = false;
    TExTextAttributes& selection = *DBRichEdit1->SelectionAttributes();
    FontComboBox1->SetFontName(selection.Name());
    ColorComboBox1->SetColorValue(selection.Color());
    ShowSelectionColorHint();
    // Pressing one alignment button releases the other two of group 1.
    switch (AlignmentOf(DBRichEdit1->ParagraphAttributes()->Alignment())) {
    case taCenter:
        SpeedButton2->SetDown(true);
        break;
    case taRightJustify:
        SpeedButton3->SetDown(true);
        break;
    case taLeftJustify:
        SpeedButton1->SetDown(true);
        break;
    }
    const TFontStyles styles = selection.Style();
    for (auto [button, style] : {std::pair{SpeedButton5, fsBold}, std::pair{SpeedButton6, fsItalic},
                                 std::pair{SpeedButton7, fsUnderline}}) {
        // Each style button is first released, then pressed only when the selection carries its
        // style.
        button->SetDown(false);
        button->SetDown(styles.Contains(style));
    }
    // The spin box's OnChange sees the link off here, so the shown size is never taken as typed.
    ExSpinEdit1->SetValue(selection.Size());
    ToolbarLinked = true;
}

// ----- Printing and saving -----

void TMainForm::TiskProtokol1Click(TObject* Sender)
{
    // With a section selected, the print-to-file name is the section's protocol file name plus
    // ".pdf"; without one it is empty, and the editor's contents still print.
    PrintDialog1->SetPrintFileName(
        LocateSelectedSection() ? ProtocolFileName(Table2->FieldByName("NazevPU")->AsString()) + ".pdf" : "");
    if (!PrintDialog1->Execute())
        return;
    TPrinter& printer = Printer();
    int32_t vertical = 0;
    int32_t horizontal = 0;
    // The printer's pixels per millimetre, with the page size, give the page rectangle the editor
    // prints into.
    GetPrinterPixelsPerMm(printer.Canvas(), vertical, horizontal);
    DBRichEdit1->SetPageRect(
        ProtocolPageRect(horizontal, vertical, printer.PageWidth(), printer.PageHeight()));
    DBRichEdit1->Print(ProtocolJobTitle);
}

void TMainForm::UlozitprokolClick(TObject* Sender)
{
    if (!LocateSelectedSection())
        return;
    const std::string section = Table2->FieldByName("NazevPU")->AsString();
    SaveDialog1->SetTitle("Uložit protokol ["_cp1250 + section + "]");
    SaveDialog1->SetFileName(ProtocolFileName(section));
    if (!SaveDialog1->Execute())
        return;
    // RTF whatever the chosen name's extension; the editor itself stays as it is.
    TMemoryStream stream;
    DBRichEdit1->Lines()->SaveAs(stream, true);
    // A false return becomes an EFCreateError naming the chosen file.
    if (!AtomicWriteFile(SaveDialog1->FileName(), stream.Bytes()))
        throw EFCreateError(
            ::Format(ResourceStrings::SFCreateError, {TextFromFileName(SaveDialog1->FileName())}));
}
