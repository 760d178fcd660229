/*
 * Implements a status bar's panels and their collection. Each setter stores its field and calls
 * Changed, and the collection's Update answers any change by repainting the owning bar, so a panel
 * never draws itself. Width and Assign pass true to Changed; the other setters pass false.
 */
#include "platform/ui/StatusPanel.h"

#include <cstdint>
#include <string>

#include "platform/ui/StatusBar.h"

// ----- TStatusPanel -----

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const std::string& Value)
{
    // Setting the same text again does not repaint.
    if (FText == Value)
        return;
    FText = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(int32_t Value)
{
    FWidth = Value;
    // A new width moves the rectangle of every later panel, not just this one.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    FBevel = Value;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    FStyle = Value;
    Changed(false);
}

void TStatusPanel::Assign(TPersistent* Source)
{
    // The fields are copied directly, bypassing the setters, so the whole copy causes one Changed
    // call instead of five.
    if (auto* panel = dynamic_cast<TStatusPanel*>(Source)) {
        FText = panel->FText;
        FWidth = panel->FWidth;
        FAlignment = panel->FAlignment;
        FBevel = panel->FBevel;
        FStyle = panel->FStyle;
        Changed(true);
        return;
    }
    TCollectionItem::Assign(Source);
}

std::string TStatusPanel::GetDisplayName()
{
    // A panel with no text is listed under the base class's display name.
    return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

void TStatusPanel::DeclareProperties(TProperties<TStatusPanel>& P)
{
    P.Enumeration("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment, AlignmentNames)
        .Default(taLeftJustify);
    P.Enumeration("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel, StatusPanelBevelNames)
        .Default(pbLowered);
    P.Enumeration("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle, StatusPanelStyleNames)
        .Default(psText);
    P.String("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    P.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).NoDefault();
}

// ----- TStatusPanels -----

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass(), StatusBar), FStatusBar(StatusBar)
{
}

void TStatusPanels::Update(TCollectionItem* Item)
{
    // The whole bar is repainted whichever item changed.
    FStatusBar->Invalidate();
}
