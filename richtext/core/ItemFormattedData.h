#pragma once

#include <cstdint>

#include "richtext/core/FormattedData.h"
#include "richtext/support/DVList.h"

namespace ResourceStrings {
inline constexpr const char* SDVItemDataSetFlags = "This method is not supported for TDVItemFormattedData";
} // namespace ResourceStrings

// The documents an item owns (a table row's cells), freed with the list. The list's flags are the
// flags of its documents.
class TDVDataList : public TDVList {
public:
    TDVDataList() = default;
    // The documents go while the list still answers for them.
    ~TDVDataList() override { Clear(); }

    // dvflTrimWrapSpaces and dvflNoClipping.
    TDVDataFlags Flags = dvflTrimWrapSpaces | dvflNoClipping;

    // The document that holds the owning item (a table row answers its table's document).
    virtual TCustomDVData* GetParentData() { return nullptr; }
};

// A formatted document owned by an item rather than by a control: control queries get neutral
// answers, the flags come from the owner list, scrolling and mouse and jump events are the root's
// business (it ignores them here) while selection, double clicks and right clicks reach the root.
class TDVItemFormattedData : public TCustomDVFormattedData {
    QVX_CLASS(TDVItemFormattedData, TCustomDVFormattedData)
public:
    explicit TDVItemFormattedData(TDVDataList* AOwner) : FOwner(AOwner) {}
    ~TDVItemFormattedData() override;

    TDVDataList* OwnerList() const { return FOwner; }

    TCustomDVData* GetParentData() override;
    TCustomDVData* GetRootData() override;
    TCustomDVData* GetHostParentData() override;
    TCustomDVData* GetHostRootData() override;
    TDVDataFlags GetFlags() override;
    // Raises EDocViewError: the owner list's flags are the only ones.
    void SetFlags(TDVDataFlags Value) override;
    int32_t GetAreaWidth() override { return 0; }
    int32_t GetVSmallStep() override { return 0; }
    void AdjustVScrollStep() override {}
    void SetDocumentAreaSize(int32_t Width, int32_t Height, bool Redraw) override {}
    void ScrollTo(int32_t Y, bool Redraw) override {}
    void HScrollTo(int32_t X) override {}
    // The root shows the rectangle, moved by where this document lies in it.
    void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
    void DoJump(int32_t Id) override {}
    void DoDVMouseMove(int32_t Id) override {}
    void DoDVMouseDown(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y) override
    {
    }
    void DoDVMouseUp(TMouseButton Button, TShiftState Shift, int32_t ItemNo, int32_t X, int32_t Y) override {}
    void DoCheckpointVisible(TDVCPInfo* CheckpointData) override {}
    void DoControlAction(TDVControlAction Action, int32_t ItemNo, TControl* Control) override {}
    bool IsJumpAssigned() override { return false; }
    bool IsDVMouseDownAssigned() override { return false; }
    bool IsDVMouseUpAssigned() override { return false; }
    bool IsCheckpointVisibleAssigned() override { return false; }
    // The whole document counts as visible.
    int32_t GetFirstVisibleItemNo() override { return 0; }
    int32_t GetLastVisibleItemNo() override { return ItemCount() - 1; }

private:
    TDVDataList* FOwner;
};
