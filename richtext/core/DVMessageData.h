#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Messages.h"

// The private message by which a nested editor has the root viewer fire its events after the
// current message: WParam names a payload the viewer holds (never a pointer).
inline constexpr uint32_t WM_DVEVENT = WM_USER + 15;

// Which event a deferred payload fires.
enum TDVMessageKind {
    dvmkDblClick,
    dvmkJump,
    dvmkMouseUp,
    dvmkMouseDown,
    dvmkClick,
    dvmkDoubleClick,
    dvmkMouseMove,
    dvmkDragDrop,
    dvmkEndDrag
};

// A deferred event: the viewer runs it once and frees it. Coordinates are the viewer's client
// coordinates.
class TDVMessageData {
public:
    explicit TDVMessageData(TDVMessageKind AKind) : Kind(AKind) {}
    virtual ~TDVMessageData() = default;
    TDVMessageKind Kind;
};

class TDVDblClickMessageData : public TDVMessageData {
public:
    TDVDblClickMessageData(std::string AClickedWord, int32_t AStyleNo)
        : TDVMessageData(dvmkDblClick), ClickedWord(std::move(AClickedWord)), StyleNo(AStyleNo)
    {
    }
    std::string ClickedWord;
    int32_t StyleNo;
};

class TDVJumpMessageData : public TDVMessageData {
public:
    explicit TDVJumpMessageData(int32_t AId) : TDVMessageData(dvmkJump), Id(AId) {}
    int32_t Id;
};

class TDVMouseMoveMessageData : public TDVMessageData {
public:
    TDVMouseMoveMessageData(TDVMessageKind AKind, int32_t AX, int32_t AY, int32_t AItemNo, TShiftState AShift)
        : TDVMessageData(AKind), X(AX), Y(AY), ItemNo(AItemNo), Shift(AShift)
    {
    }
    int32_t X;
    int32_t Y;
    int32_t ItemNo;
    TShiftState Shift;
};

class TDVMouseUpDownMessageData : public TDVMouseMoveMessageData {
public:
    // Kind is dvmkMouseUp or dvmkMouseDown.
    TDVMouseUpDownMessageData(TDVMessageKind AKind, TMouseButton AButton, int32_t AX, int32_t AY,
                              int32_t AItemNo, TShiftState AShift)
        : TDVMouseMoveMessageData(AKind, AX, AY, AItemNo, AShift), Button(AButton)
    {
    }
    TMouseButton Button;
};

// A click or a double click (Kind dvmkClick or dvmkDoubleClick).
class TDVClickMessageData : public TDVMessageData {
public:
    explicit TDVClickMessageData(TDVMessageKind AKind) : TDVMessageData(AKind) {}
};

// A drop on the viewer or the end of a drag from it; Obj is the source or the target.
class TDVDNDMessageData : public TDVMessageData {
public:
    TDVDNDMessageData(TDVMessageKind AKind, int32_t AX, int32_t AY, TObject* AObj)
        : TDVMessageData(AKind), X(AX), Y(AY), Obj(AObj)
    {
    }
    int32_t X;
    int32_t Y;
    TObject* Obj;
};
