#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Edit.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
inline const TEnumNames<TScrollStyle> ScrollStyleNames{"TScrollStyle",
                                                       {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};

class TCustomMemo;

// The lines of a memo, read from and written to its widget (or its stored text while it has none).
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
    std::string Get(int32_t Index) const override;
    int32_t GetCount() const override;
    void Put(int32_t Index, const std::string& S) override;
    void Insert(int32_t Index, const std::string& S) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    void SetText(std::string_view Value) override;

protected:
    void SetUpdateState(bool Updating) override;

private:
    TCustomMemo* FMemo;
};

// A multi-line edit. Lines is bound to the widget: what the program writes there shows at once, and
// what the user types is there to read.
class TCustomMemo : public TCustomEdit {
    QVX_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(*Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value);
    // The caret's line and column (0-based).
    TPoint CaretPos();

    void DefaultHandler(TMessage& Message) override;

    static void DeclareProperties(TProperties<TCustomMemo>& P);

protected:
    QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
    void CreateWindowHandleDone() override;
    std::string WidgetText() const override;
    void SetWidgetText(const std::string& Value) override;
    void GetSelection(int32_t& Start, int32_t& End) const override;
    void SetSelection(int32_t Start, int32_t End) override;
    void ReplaceSelection(const std::string& Value, bool CanUndo) override;
    void ApplyOptions() override;
    bool IsMultiLine() const override { return true; }
    void ApplyMargins() override;

private:
    // The lines as a list (for the memo without a window).
    std::vector<std::string> StoredLines() const;
    void SetStoredLines(const std::vector<std::string>& Lines);
    void EnforceMaxLength();

    std::unique_ptr<TMemoStrings> FLines;
    TAlignment FAlignment = taLeftJustify;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;

    friend class TMemoStrings;
};

class TMemo : public TCustomMemo {
    QVX_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};
