#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/EnumSet.h"
#include "platform/base/StringList.h"
#include "platform/ui/WinControl.h"

class QAbstractItemDelegate;
class QObject;
class QPainter;
class QRect;

// Owner drawing of list items.
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = TEnumSet<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int32_t Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int32_t Index, int32_t& Height)>;

class TListControlStrings;

// What the combo box and the list box share: items with objects kept by the control (and shown by
// the widget), sorted with the Czech collation when Sorted, and owner drawing.
class TCustomListControl : public TWinControl {
    QVX_CLASS(TCustomListControl, TWinControl)
public:
    explicit TCustomListControl(TComponent* AOwner);
    ~TCustomListControl() override;

    TStrings* Items() const;
    void SetItems(TStrings* Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t Value);
    virtual int32_t ItemIndex() const = 0;
    virtual void SetItemIndex(int32_t Value) = 0;
    void AddItem(const std::string& Item, TObjectPtr AObject);
    void Clear();
    TCanvas* Canvas() { return GetCanvas(); }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // Paints one item with the owner-draw rules (used by the widget's item painter).
    void PaintItem(QPainter& Painter, int32_t Index, const QRect& Rect, TOwnerDrawState State);

    void Dispatch(TMessage& Message) override;
    // The height of an item: ItemHeight, or what MeasureItem says in the variable owner-draw styles.
    int32_t ItemHeightOf(int32_t Index);

protected:
    // Draws an item on Canvas (selected items come with the highlight colours set); the default
    // calls OnDrawItem, or fills the rectangle and writes the item's text.
    virtual void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(int32_t Index, int32_t& Height);
    virtual bool IsOwnerDraw() const = 0;
    virtual bool IsVariableHeight() const = 0;
    // The widget follows a change of the items.
    virtual void ItemsInserted(int32_t Index) = 0;
    virtual void ItemDeleted(int32_t Index) = 0;
    virtual void ItemChanged(int32_t Index) = 0;
    virtual void ItemsReset() = 0;
    void ApplyColors();
    void DestroyWnd() override;
    // The chosen item's index once the item at Deleted is gone (-1 when it was the chosen one).
    static int32_t IndexAfterDeletion(int32_t ItemIndex, int32_t Deleted)
    {
        return ItemIndex == Deleted ? -1 : ItemIndex > Deleted ? ItemIndex - 1 : ItemIndex;
    }
    // The delegate that paints the items of the widget's list through DrawItem.
    QAbstractItemDelegate* NewOwnerDrawDelegate(QObject* Parent);

    std::unique_ptr<TListControlStrings> FItems;
    bool FSorted = false;
    int32_t FItemHeight = 16;
    int32_t FProgramChange = 0; // inside a change the program makes: no user events

    friend class TListControlStrings;
};

// The items of a combo or list box.
class TListControlStrings : public TStrings {
public:
    explicit TListControlStrings(TCustomListControl* Control) : FControl(Control) {}
    std::string Get(int32_t Index) const override;
    int32_t GetCount() const override { return static_cast<int32_t>(FItems.size()); }
    TObjectPtr GetObject(int32_t Index) const override;
    void Put(int32_t Index, const std::string& S) override;
    void PutObject(int32_t Index, TObjectPtr AObject) override;
    void Insert(int32_t Index, const std::string& S) override;
    void InsertObject(int32_t Index, const std::string& S, TObjectPtr AObject) override;
    void Delete(int32_t Index) override;
    void Clear() override;
    // A sorted control places the line by the Czech collation (case ignored).
    int32_t Add(const std::string& S) override;
    int32_t AddObject(const std::string& S, TObjectPtr AObject) override;
    // Case ignored, as the controls find their items.
    int32_t IndexOf(const std::string& S) const override;
    void Exchange(int32_t Index1, int32_t Index2) override;
    void Move(int32_t CurIndex, int32_t NewIndex) override;
    // Orders the items by the Czech collation (equal items keep their order).
    void Sort();

private:
    struct TItem {
        std::string Text;
        TObjectPtr Object = nullptr;
    };
    void CheckIndex(int32_t Index, int32_t Limit) const;

    TCustomListControl* FControl;
    std::vector<TItem> FItems;
};
