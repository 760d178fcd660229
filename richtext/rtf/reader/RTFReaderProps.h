#pragma once

// What the RTF reader keeps while it reads: the formatting of the current group (character,
// paragraph, section, document and table-row properties) and the document tables (fonts, colours,
// style sheet, Word 97 lists and overrides, the picture in progress). Lengths are twips unless said.
// Handlers of the reader's events read these records; references stay valid only during the event.

#include "richtext/rtf/reader/RTFCharProperties.h"
#include "richtext/rtf/reader/RTFColorList.h"
#include "richtext/rtf/reader/RTFFontList.h"
#include "richtext/rtf/reader/RTFListTable.h"
#include "richtext/rtf/reader/RTFParaProperties.h"
#include "richtext/rtf/reader/RTFPicture.h"
#include "richtext/rtf/reader/RTFReaderState.h"
#include "richtext/rtf/reader/RTFRowProperties.h"
#include "richtext/rtf/reader/RTFSectionProperties.h"
#include "richtext/rtf/reader/RTFStyleSheet.h"
