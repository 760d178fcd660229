/*
 * Writes a classification's protocol into a rich-text editor and stores it with the section's
 * record. ComposeProtocol puts the section into edit mode, reads the place from both tables'
 * current records, has ProtocolParagraphs build the text and WriteProtocol put it into the editor.
 * The editor's selection is the shared state: each added line takes whatever font and alignment
 * were set on it just before.
 */
#include "app/ProtocolComposer.h"

#include "controls/RichEditAttributes.h"
#include "controls/RichEditStrings.h"
#include "platform/base/DateTime.h"
#include "platform/base/UpdateScope.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace {

// Centre and right map across; left justify, and any other value, fall through to the
// left-justified return after the switch.
TParaAlignment EditorAlignment(TAlignment Alignment)
{
    switch (Alignment) {
    case taCenter:
        return TParaAlignment::paCenter;
    case taRightJustify:
        return TParaAlignment::paRightJustify;
    case taLeftJustify:
        break;
    }
    return TParaAlignment::paLeftJustify;
}

// The field's text in the table's current record.
std::string FieldText(const TDataSet& Table, const char* Name)
{
    return Table.FieldByName(Name)->AsString();
}

} // namespace

void GetSelectionFont(TFont& Font, TExCustomRichEdit& Editor)
{
    TExTextAttributes& selection = *Editor.SelectionAttributes();
    Font.SetCharset(selection.Charset());
    Font.SetColor(selection.Color());
    Font.SetHeight(selection.Height());
    Font.SetName(selection.Name());
    Font.SetPitch(selection.Pitch());
    Font.SetSize(selection.Size());
    Font.SetStyle(selection.Style());
}

void SetSelectionFont(int32_t Size, TFontStyles Style, const std::string& FaceName, TExCustomRichEdit& Editor,
                      TColor Color)
{
    // Character set, pitch and height are left as the selection already has them.
    TExTextAttributes& selection = *Editor.SelectionAttributes();
    selection.SetColor(Color);
    selection.SetName(FaceName);
    selection.SetSize(Size);
    selection.SetStyle(Style);
}

void WriteProtocol(TExCustomRichEdit& Editor, const std::vector<TProtocolParagraph>& Paragraphs)
{
    TRichEditStrings& lines = *Editor.Lines();
    TUpdateScope update(lines);
    Editor.Clear();
    TFont font;
    // Read after Clear, so the face is the one the emptied editor's selection reports; every
    // paragraph keeps that face and varies only size and style.
    GetSelectionFont(font, Editor);
    const std::string face = font.Name();
    for (const TProtocolParagraph& paragraph : Paragraphs) {
        // Font and alignment are set before Add, so the added line takes them rather than the
        // previous paragraph's.
        SetSelectionFont(paragraph.Size, paragraph.Style, face, Editor, clBlack);
        Editor.ParagraphAttributes()->SetAlignment(EditorAlignment(paragraph.Alignment));
        lines.Add(paragraph.Text);
    }
}

TProtocolPlace ProtocolPlaceFromRecords(const TDataSet& Establishments, const TDataSet& Sections)
{
    TProtocolPlace place;
    place.Premises = FieldText(Establishments, "NazevProv");
    place.Street = FieldText(Establishments, "Ulice");
    place.Number = FieldText(Establishments, "CP");
    place.Town = FieldText(Establishments, "Mesto");
    place.Postcode = FieldText(Establishments, "PSC");
    place.Section = FieldText(Sections, "NazevPU");
    place.Activity = FieldText(Sections, "Poznamka");
    return place;
}

void ComposeProtocol(const TClassification& Result, TDataSet& Establishments, TDataSet& Sections,
                     TExCustomRichEdit& Editor)
{
    // The editor is bound to the section's protocol field, so the record must be in edit mode
    // before the text is written.
    Sections.Edit();
    try {
        const TProtocolPlace place = ProtocolPlaceFromRecords(Establishments, Sections);
        WriteProtocol(Editor, ProtocolParagraphs(Result, place, DateToStr(Date())));
        // Posted only once the whole text is written; a failure anywhere before this point goes to
        // the catch instead.
        Sections.Post();
    } catch (...) {
        // Drops the partly written protocol, then rethrows the same exception.
        Sections.Cancel();
        throw;
    }
}
