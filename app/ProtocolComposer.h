#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ProtocolText.h"
#include "controls/RichEdit.h"
#include "platform/graphics/GraphicsObjects.h"

class TDataSet;

// Copies the character attributes of the editor's selection (character set, colour, height, face
// name, pitch, size, style) into Font.
void GetSelectionFont(TFont& Font, TExCustomRichEdit& Editor);
// Sets colour, face name, size and style of the editor's selection, so that text added next takes them.
void SetSelectionFont(int32_t Size, TFontStyles Style, const std::string& FaceName, TExCustomRichEdit& Editor,
                      TColor Color);

// Replaces the editor's text by the paragraphs, each in its size, style and alignment, in black and
// in the face the editor's selection has once it is cleared.
void WriteProtocol(TExCustomRichEdit& Editor, const std::vector<TProtocolParagraph>& Paragraphs);

// The place of the protocol from the current records of the establishment and fire-section tables.
TProtocolPlace ProtocolPlaceFromRecords(const TDataSet& Establishments, const TDataSet& Sections);

// Writes the protocol of the classification into the editor bound to the section's protocol field and
// posts the section's record. When anything fails the record edit is cancelled, so the stored protocol
// stays as it was, and the error passes on.
void ComposeProtocol(const TClassification& Result, TDataSet& Establishments, TDataSet& Sections,
                     TExCustomRichEdit& Editor);
