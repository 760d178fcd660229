#pragma once

#include <memory>
#include <string>

#include "controls/OwnerDrawComboBox.h"
#include "platform/base/StringList.h"
#include "platform/graphics/Color.h"

// A combo box of the sixteen basic colours, each drawn as a swatch with its name. ColorNames
// renames them (entry i names colour i; an empty or missing entry keeps the standard name).
class TColorComboBox : public TOwnerDrawComboBox {
    QVX_CLASS(TColorComboBox, TOwnerDrawComboBox)
public:
    explicit TColorComboBox(TComponent* AOwner);
    ~TColorComboBox() override;

    // The colour chosen or last set; with an edit field a typed colour name or number counts.
    TColor ColorValue();
    void SetColorValue(TColor Value);
    TStrings* ColorNames() const { return FColorNames.get(); }
    void SetColorNames(TStrings* Value);
    bool DisplayNames() const { return FDisplayNames; }
    void SetDisplayNames(bool Value);

    // The sixteen colours in list order.
    static const TColor BasicColors[16];
    // The text of item Index: its entry in ColorNames, else the standard name without "cl".
    std::string ColorText(int32_t Index) const;

    static void DeclareProperties(TProperties<TColorComboBox>& P);

protected:
    void PopulateList() override;
    void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State) override;
    void Click() override;
    void Change() override;
    virtual void DoChange();

private:
    void SelectColorItem();
    void ColorNamesChanged(TObject* Sender);

    TColor FColorValue = clBlack;
    std::unique_ptr<TStringList> FColorNames;
    bool FDisplayNames = true;
};

// The standard name of a colour without its "cl" prefix ("Teal"), or its number when it has none.
std::string ColorNameWithoutPrefix(TColor Color);
