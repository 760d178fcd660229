#pragma once

// A document of the test programs: the root of itself with a style sheet, options and the events a
// control would answer, recorded for the tests to read.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "richtext/core/CustomDVData.h"
#include "richtext/core/DVStyle.h"

class TTestDVData : public TCustomDVData {
public:
    explicit TTestDVData(TDVStyle* AStyle, TDVOptions AOptions = {}) : Style(AStyle), Options(AOptions) {}
    ~TTestDVData() override { Clear(); }

    TDVStyle* Style;
    TDVOptions Options;
    // What the application answers for a control's text form.
    std::string ComponentText;
    // The picture the view would paint of a control (null: none).
    std::unique_ptr<TBitmap> ControlPicture;
    TWinControl* OwnerControl = nullptr;

    struct TAction {
        TDVItemAction Action;
        const TCustomDVItemInfo* Item;
        std::string Text;
    };
    std::vector<TAction> ItemActions;
    std::vector<TDVControlAction> ControlActions;
    std::vector<int32_t> Jumps;

    TDVStyle* GetDVStyle() override { return Style; }
    TDVOptions GetOptions() override { return Options; }
    void SetOptions(TDVOptions Value) override { Options = Value; }
    TWinControl* GetOwnerControl() override { return OwnerControl; }
    void GetDelimiters(std::string& S) override { S = " .,;:"; }
    void DoItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, std::string& Text,
                      TCustomDVData* DVData) override
    {
        ItemActions.push_back({Action, Item, Text});
    }
    bool HasItemActionHandler() const override { return true; }
    void DoControlAction(TDVControlAction Action, int32_t ItemNo, TControl* Control) override
    {
        ControlActions.push_back(Action);
    }
    void DoSaveComponentToFile(const std::string& Path, TComponent* Control, TDVSaveFormat SaveFormat,
                               std::string& OutStr) override
    {
        if (SaveFormat == dvsfText)
            OutStr = ComponentText;
    }
    std::unique_ptr<TBitmap> PaintControlToBitmap(TControl& Control) override
    {
        if (!ControlPicture)
            return nullptr;
        auto Copy = std::make_unique<TBitmap>();
        Copy->Assign(ControlPicture.get());
        return Copy;
    }
    void DoItemJump(int32_t JumpID) override { Jumps.push_back(JumpID); }
};
