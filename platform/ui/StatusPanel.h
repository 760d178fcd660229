/*
 * Declares a status bar's panel item and the collection that holds the panels, with the bevel and
 * style enumerations and the name tables used when their properties are declared. The bar owns the
 * collection, and the collection keeps a plain pointer back to the bar so that a change to any
 * panel can repaint it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/object/Collection.h"
#include "platform/ui/Alignment.h"

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TStatusPanelStyle { psText, psOwnerDraw };
// The names are listed in the same order as the enumeration values.
inline const TEnumNames<TStatusPanelBevel> StatusPanelBevelNames{"TStatusPanelBevel",
                                                                 {"pbNone", "pbLowered", "pbRaised"}};
inline const TEnumNames<TStatusPanelStyle> StatusPanelStyleNames{"TStatusPanelStyle",
                                                                 {"psText", "psOwnerDraw"}};

class TStatusBar;

// One panel of a status bar: its text, width, alignment and bevel, or drawn by the bar's owner.
class TStatusPanel : public TCollectionItem {
    QVX_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection);

    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);

    void Assign(TPersistent* Source) override;

    static void DeclareProperties(TProperties<TStatusPanel>& P);

protected:
    std::string GetDisplayName() override;

private:
    std::string FText;
    // Width in pixels. PanelRect adds these up from the left; the last panel's own width is not
    // used, as it reaches the bar's right edge.
    int32_t FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
};

// The panels of a status bar; a change of one repaints the bar.
class TStatusPanels : public TCollection {
    QVX_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* StatusBar);
    // The casts rely on the collection being created for TStatusPanel items.
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* Items(int32_t Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
    TStatusPanel* operator[](int32_t Index) const { return Items(Index); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    // Not owned: the bar owns this collection.
    TStatusBar* FStatusBar;
};
