#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

// The editor's private messages, numbered once for the editor, the table and its cell editor.

// The table moves the caret into another cell (posted to the editor that holds the table).
inline constexpr uint32_t WM_DVMOVECELL = WM_USER + 10;
// A cell editor undoes (redoes) the groups the table's undo moved into its lists.
inline constexpr uint32_t WM_DVCELLUNDO = WM_USER + 11;
inline constexpr uint32_t WM_DVCELLREDO = WM_USER + 12;
// The host editor closes its in-place editor, then undoes (redoes) its own last group.
inline constexpr uint32_t WM_DVHOSTUNDO = WM_USER + 13;
inline constexpr uint32_t WM_DVHOSTREDO = WM_USER + 14;
// The cell editor is released after the message that closed it has returned.
inline constexpr uint32_t WM_DVRELEASECELLEDITOR = 0xB021;

// The keyboard language changed: WParam is the new language's character set.
inline constexpr uint32_t WM_INPUTLANGCHANGE = 0x0051;
