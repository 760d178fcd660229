#pragma once

// A formatted document of the test programs that answers what a viewer would (client size, margins,
// flags, scrolling) from plain fields and records the events it fires.

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics/TextMetrics.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/FormattedData.h"

class TTestFormattedData : public TCustomDVFormattedData {
public:
    // The sheet is not owned; the caller keeps it alive for this object's life.
    explicit TTestFormattedData(TDVStyle* AStyle) : Style(AStyle) {}
    // Clearing here runs while this class's overrides are still in effect, which the base
    // destructor could not rely on.
    ~TTestFormattedData() override { Clear(); }

    TDVStyle* Style;
    TDVOptions Options{dvoAllowSelection, dvoDblClickSelectsWord, dvoRClickDeselects, dvoAutoCopyText};
    TDVDataFlags Flags = 0x10B;
    // Width less the left and right margins is the text width, 200 - 5 - 5 = 190 by default.
    int32_t Width = 200;
    int32_t Height = 100;
    // One margin serves all four sides.
    int32_t Margin = 5;
    int32_t MinTextWidth = 0;
    int32_t MaxTextWidth = 0;
    int32_t HOffs = 0;
    int32_t VOffs = 0;
    int32_t VSmallStep = 10;
    // Resolution of the device formatting measures for (the screen's is 96 dpi).
    TDVScreenAndDevice Resolution;
    // Read by word lookup; the comma here is what splits "foo,bar" in two.
    std::string Delimiters = " .;,:(){}\"/\\";
    TCPEventKind CPEventKind = cpeNone;
    // Answers each Is...Assigned query except IsCopyAssigned, which always returns false.
    bool Listening = true;
    bool HasFocus = false;

    // What was fired.
    std::vector<int32_t> MouseMoves;
    std::vector<int32_t> JumpEvents;
    std::vector<std::pair<std::string, int32_t>> DblClicks;
    std::vector<std::pair<std::string, int32_t>> RightClicks;
    std::vector<TDVCPInfo*> VisibleCheckpoints;
    int32_t SelectEvents = 0;
    int32_t CopyEvents = 0;
    // Each rectangle passed to InvalidateClientRect, in order.
    std::vector<TRect> Invalidated;
    // Recorded on each SetDocumentAreaSize call, before OnAreaSize runs.
    std::vector<std::pair<int32_t, int32_t>> AreaSizes;
    // (FirstDrawNo, LastDrawNo, Flag) of every AfterDrawLinesFormatted.
    std::vector<std::tuple<int32_t, int32_t, bool>> Formatted;
    // Run inside SetDocumentAreaSize (a scroll bar appearing, say).
    std::function<void()> OnAreaSize;
    // When set, AdjustVScrollStep throws std::runtime_error, so a pass can be left by an
    // exception.
    bool ThrowInAdjust = false;
    TWinControl* OwnerControl = nullptr;

    TDVStyle* GetDVStyle() override { return Style; }
    TDVOptions GetOptions() override { return Options; }
    void SetOptions(TDVOptions Value) override { Options = Value; }
    void GetDelimiters(std::string& S) override { S = Delimiters; }
    TDVDataFlags GetFlags() override { return Flags; }
    void SetFlags(TDVDataFlags Value) override { Flags = Value; }
    int32_t GetWidth() override { return Width; }
    int32_t GetHeight() override { return Height; }
    int32_t GetLeftMargin() override { return Margin; }
    int32_t GetRightMargin() override { return Margin; }
    int32_t GetTopMargin() override { return Margin; }
    int32_t GetBottomMargin() override { return Margin; }
    int32_t GetMinTextWidth() override { return MinTextWidth; }
    int32_t GetMaxTextWidth() override { return MaxTextWidth; }
    int32_t GetHOffs() override { return HOffs; }
    int32_t GetVOffs() override { return VOffs; }
    int32_t GetVSmallStep() override { return VSmallStep; }
    TDVScreenAndDevice GetScreenAndDevicePPI(TCanvas& Canvas) override { return Resolution; }
    void SetDocumentAreaSize(int32_t AreaWidth, int32_t AreaHeight, bool Redraw) override
    {
        AreaSizes.emplace_back(AreaWidth, AreaHeight);
        if (OnAreaSize)
            OnAreaSize();
    }
    void AdjustVScrollStep() override
    {
        if (ThrowInAdjust)
            throw std::runtime_error("adjust");
    }
    void AfterDrawLinesFormatted(int32_t FirstDrawNo, int32_t LastDrawNo, bool Flag) override
    {
        Formatted.emplace_back(FirstDrawNo, LastDrawNo, Flag);
    }
    TWinControl* GetOwnerControl() override { return OwnerControl; }
    void ScrollTo(int32_t Y, bool Redraw) override
    {
        // Keeps Y between 0 and the document height less the view height: with DocumentHeight 300
        // and Height 100 the position is at most 200, and a document shorter than the view always
        // scrolls to 0.
        VOffs = std::clamp(Y, 0, std::max(DocumentHeight - Height, 0));
    }
    // Only negative positions are corrected; there is no right limit.
    void HScrollTo(int32_t X) override { HOffs = std::max(X, 0); }
    TCPEventKind GetCPEventKind() override { return CPEventKind; }
    bool ControlHasFocus() override { return HasFocus; }

    void DoSelect() override { ++SelectEvents; }
    void DoJump(int32_t Id) override { JumpEvents.push_back(Id); }
    void DoDVMouseMove(int32_t Id) override { MouseMoves.push_back(Id); }
    void DoDVDblClick(const std::string& Word, int32_t StyleNo) override
    {
        DblClicks.emplace_back(Word, StyleNo);
    }
    void DoDVRightClick(const std::string& Word, int32_t StyleNo, int32_t X, int32_t Y) override
    {
        // X and Y are not recorded.
        RightClicks.emplace_back(Word, StyleNo);
    }
    void DoCheckpointVisible(TDVCPInfo* CP) override { VisibleCheckpoints.push_back(CP); }
    void DoCopy() override { ++CopyEvents; }
    bool IsJumpAssigned() override { return Listening; }
    bool IsDVDblClickAssigned() override { return Listening; }
    bool IsDVRightClickAssigned() override { return Listening; }
    bool IsCheckpointVisibleAssigned() override { return Listening; }
    bool IsCopyAssigned() override { return false; }
    void InvalidateClientRect(const TRect& Rect) override { Invalidated.push_back(Rect); }

    // Formats the whole document on the data's measuring canvas.
    void Format() { FormatDocument(false, true, true, false, nullptr); }

    // (Offs, Length) of every piece.
    std::vector<std::pair<int32_t, int32_t>> PieceRanges() const
    {
        std::vector<std::pair<int32_t, int32_t>> Result;
        for (int32_t i = 0; i < DrawItems.Count(); ++i)
            Result.emplace_back(DrawItems[i]->Offs, DrawItems[i]->Length);
        return Result;
    }
};

// A sheet with the default styles; tests change what they need.
inline std::unique_ptr<TDVStyle> MakeSheet()
{
    // The sheet is created without an owner.
    return std::make_unique<TDVStyle>(nullptr);
}
