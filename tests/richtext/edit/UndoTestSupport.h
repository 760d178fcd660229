/*
 * A test fixture that puts an editing viewer with its own style sheet on a form, and exposes the
 * viewer's editing data together with helpers that load, format, place the caret, select, type,
 * undo and redo. Documents are compared through DVF bytes and item descriptions from the included
 * description helpers.
 */
#pragma once

// An editing data on a viewer, on the fixed-metrics backend, for driving the undo engine and the
// editing commands directly; documents are compared by their DVF without style records.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/Window.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"
#include "richtext/edit/DVEditDVData.h"
#include "richtext/edit/DVUndoList.h"
#include "tests/richtext/edit/DocumentDescription.h"

// A viewer whose document is the editing data.
class TEditingView : public TCustomDocView {
public:
    // The factory makes the viewer's document a TDVEditDVData, and the static cast in Data() is
    // valid only because of it.
    explicit TEditingView(TComponent* AOwner)
        : TCustomDocView(AOwner,
                         [](TCustomDocView& Owner) { return std::make_unique<TDVEditDVData>(&Owner); })
    {
    }
    TDVEditDVData& Data() const { return *static_cast<TDVEditDVData*>(DVData()); }
};

class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet and the view are created with the form as their owner. Resetting Form in
        // TearDown is the only cleanup, and Sheet and View dangle after it.
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 500, 400);
        Sheet = new TDVStyle(Form.get());
        View = new TEditingView(Form.get());
        View->SetParent(Form.get());
        View->SetBounds(0, 0, 400, 300);
        View->SetStyle(Sheet);
        // Pictures are saved with their bodies, so DVF comparisons also cover picture data.
        View->SetDVFOptions({dvfoSavePicturesBody});
    }
    void TearDown() override { Form.reset(); }

public:
    TDVEditDVData& Data() const { return View->Data(); }

    // One paragraph per text, in StyleNo, formatted, the caret at the start.
    void Load(std::initializer_list<std::string> Paragraphs, int32_t StyleNo = 0)
    {
        for (const std::string& Text : Paragraphs)
            Data().AddTextItem(Text, StyleNo, 0);
        Reformat();
    }
    void Reformat()
    {
        // The window handle is created before formatting, so Format has a window to lay out in.
        View->HandleNeeded();
        View->Format();
    }

    std::string Items() const { return DescribeItems(Data()); }
    std::string Dvf() const { return DVFBytes(Data()); }

    void Caret(int32_t ItemNo, int32_t Offs) { Data().SetCaretAtItem(ItemNo, Offs); }
    void Select(int32_t StartNo, int32_t StartOffs, int32_t EndNo, int32_t EndOffs)
    {
        Data().SetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs);
        Data().AfterSelectionChanged();
    }
    void Type(const std::string& Text)
    {
        // Each byte is a separate TypeText call, so the text is typed as single keystrokes and
        // each one goes through typing's undo merging.
        for (char Ch : Text)
            Data().TypeText(std::string(1, Ch));
    }

    TDVUndoList& UndoList() const { return *Data().UndoList(); }
    TDVUndoList& RedoList() const { return *Data().RedoList(); }
    // Undo and redo each take back or reapply only the last group of their list.
    void Undo() { UndoList().UndoLastGroup(Data()); }
    void Redo() { RedoList().RedoLastGroup(Data()); }

    // Declared first, so it is constructed before SetUp and destroyed after TearDown and the form,
    // and layout uses fixed metrics throughout.
    TFixedMetricsScope Fixed;
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TEditingView* View = nullptr;
};
