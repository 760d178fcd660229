#pragma once

// An editor's data in a viewer window for the editor's tests, on the fixed-metrics backend: every
// character of Arial 10 is 6 pixels wide and a line of text is 16 pixels high. The view has no
// editor control around it, so the data acts as a writable editor without events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/core/FontInfo.h"
#include "richtext/core/ListInfo.h"
#include "richtext/core/MarkerItemInfo.h"
#include "richtext/core/ParaInfo.h"
#include "richtext/edit/DVEditDVData.h"

// A viewer whose data is the editor's.
class TEditTestView : public TCustomDocView {
public:
    explicit TEditTestView(TComponent* AOwner)
        : TCustomDocView(AOwner,
                         [](TCustomDocView& Owner) { return std::make_unique<TDVEditDVData>(&Owner); })
    {
    }
    TDVEditDVData* Data() const { return static_cast<TDVEditDVData*>(DVData()); }
};

class EditDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 400, 300);
        Sheet = new TDVStyle(Form.get());
        Sheet->SetUseSound(true);
        View = new TEditTestView(Form.get());
        View->SetParent(Form.get());
        View->SetBounds(0, 0, 300, 200);
        View->SetStyle(Sheet);
        Data = View->Data();
    }
    void TearDown() override { Form.reset(); }

    // A text style like style 0 with the given protection; its number.
    int32_t AddProtectedStyle(TDVProtectOptions Protection)
    {
        TFontInfo* Info = Sheet->TextStyles()->Add();
        Info->Assign(Sheet->TextStyles()->Items(0));
        Info->SetProtection(Protection);
        return Sheet->TextStyles()->Count() - 1;
    }
    // A two-byte text style like style 0; its number.
    int32_t AddUnicodeStyle()
    {
        TFontInfo* Info = Sheet->TextStyles()->Add();
        Info->Assign(Sheet->TextStyles()->Items(0));
        Info->SetUnicode(true);
        return Sheet->TextStyles()->Count() - 1;
    }
    // A paragraph style like style 0 with the given options; its number.
    int32_t AddParaStyle(TDVParaOptions Options)
    {
        TParaInfo* Info = Sheet->ParaStyles()->Add();
        Info->Assign(Sheet->ParaStyles()->Items(0));
        Info->SetOptions(Options);
        return Sheet->ParaStyles()->Count() - 1;
    }

    // Items added as paragraphs (ParaNo 0) or continuing ones (ParaNo -1).
    void Add(const std::string& Text, int32_t StyleNo = 0, int32_t ParaNo = 0)
    {
        Data->AddTextItem(Text, StyleNo, ParaNo);
    }
    // A numbered-list marker starting a paragraph.
    void AddMarker()
    {
        if (Sheet->ListStyles()->Count() == 0) {
            TDVListInfo* List = Sheet->ListStyles()->Add();
            List->Levels()->Add();
        }
        auto* Marker = new TDVMarkerItemInfo(Data, 0, 0, 1, false);
        Marker->ParaNo = 0;
        Data->AddItem("", Marker);
    }
    // Formats in the window and puts the caret at an item position.
    void Format()
    {
        View->HandleNeeded();
        View->Format();
    }
    void Caret(int32_t ItemNo, int32_t Offs) { Data->SetCaretAtItem(ItemNo, Offs); }
    std::pair<int32_t, int32_t> CaretPos() { return {Data->GetCaretItemNo(), Data->GetCaretItemOffs()}; }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> Result;
        for (int32_t i = 0; i < Data->ItemCount(); ++i)
            Result.push_back(std::string(Data->GetItemText(i)));
        return Result;
    }
    // Per item: '|' paragraph start, '/' line break, '-' continuing, then 'P' with a page break.
    std::string Starts() const
    {
        std::string Result;
        for (int32_t i = 0; i < Data->ItemCount(); ++i) {
            const TCustomDVItemInfo* Item = Data->GetItem(i);
            Result += Item->ContinuesPara() ? '-' : Item->LineBreakBefore() ? '/' : '|';
            if (Item->PageBreakBefore())
                Result += 'P';
        }
        return Result;
    }
    uint32_t Beeps() const { return MessageBeepCount(); }

    TFixedMetricsScope Fixed;
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TEditTestView* View = nullptr;
    TDVEditDVData* Data = nullptr;
};
