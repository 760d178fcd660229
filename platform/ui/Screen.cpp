/*
 * Implements the screen object and the cursor handles it hands out. Every cursor handle that is
 * made goes into one process-wide set, and DestroyCursor and CursorShapeOf check that set before
 * they use a pointer. The TScreen constructor records itself as the current screen and fills its
 * cursor table with shared standard cursors; ScreenInstance makes such a screen on first use.
 * Forms report activation through SetActive, which keeps the most recent form first in the list.
 * SetCursor keeps at most one override cursor pushed on Qt's stack and tracks it with FOverriding.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>
#include <set>

#include "platform/base/Format.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtBridge.h"

// Standard cursors use only Shape. Custom ones carry Image and HotSpot instead, and CursorShapeOf
// chooses between the two using Custom.
struct HCURSOR__ {
    Qt::CursorShape Shape = Qt::ArrowCursor;
    // A cursor of the program's resources; made into a Qt cursor when shown (that needs Qt running).
    QImage Image;
    QPoint HotSpot;
    bool Custom = false;
    // The standard cursors are shared and never freed.
    bool Shared = false;
};

namespace {

// Set by every TScreen constructor, so a second screen replaces the first as current. A destructor
// clears it only while it still points at that same object.
TScreen* CurrentScreen = nullptr;

// Built on first call, so the set is ready whenever any cursor is made. Holding every handle from
// StandardCursor and LoadCursor, it lets DestroyCursor and CursorShapeOf reject a stale or foreign
// pointer without dereferencing it.
std::set<HCURSOR>& LiveCursors()
{
    static std::set<HCURSOR> cursors;
    return cursors;
}

// Shared standard cursors make DestroyCursor report success while the cursor stays both in the set
// and in memory.
HCURSOR StandardCursor(Qt::CursorShape Shape)
{
    auto* cursor = new HCURSOR__;
    cursor->Shape = Shape;
    cursor->Shared = true;
    LiveCursors().insert(cursor);
    return cursor;
}

} // namespace

// Only EResNotFound is caught. That exception and an empty icon both give nullptr, while any other
// exception from the loader propagates to the caller.
HCURSOR LoadCursor(const std::string& ResourceName)
{
    std::unique_ptr<TIcon> icon;
    try {
        icon = LoadResourceCursor(ResourceName);
    } catch (const EResNotFound&) {
        return nullptr;
    }
    if (!icon || icon->Empty())
        return nullptr;
    auto* cursor = new HCURSOR__;
    cursor->Image = icon->Image();
    cursor->HotSpot = {icon->HotSpot().X, icon->HotSpot().Y};
    cursor->Custom = true;
    LiveCursors().insert(cursor);
    return cursor;
}

// A pointer that is not in the set, whether nullptr or an already freed cursor, gives false and is
// never touched. A shared cursor gives true but stays alive.
bool DestroyCursor(HCURSOR Cursor)
{
    auto& live = LiveCursors();
    auto it = live.find(Cursor);
    if (it == live.end())
        return false;
    if (!Cursor->Shared) {
        live.erase(it);
        delete Cursor;
    }
    return true;
}

// Resolves a cursor number through the screen's cursor table. A missing handle, or one that is no
// longer live, falls back to the arrow.
QCursor CursorShapeOf(int16_t Cursor)
{
    // Screen-> goes through ScreenInstance, so this call creates a screen if none exists yet.
    HCURSOR handle = Screen->Cursors(Cursor);
    if (!handle || !LiveCursors().count(handle))
        return QCursor(Qt::ArrowCursor);
    // A custom image becomes a pixmap only while a QGuiApplication exists; otherwise the custom
    // cursor's Shape is used, which is still the default arrow.
    if (handle->Custom && QGuiApplication::instance())
        return QCursor(QPixmap::fromImage(handle->Image), handle->HotSpot.x(), handle->HotSpot.y());
    return QCursor(handle->Shape);
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner)
{
    CurrentScreen = this;
    // Several numbers share one Qt shape (crDrag and crMultiDrag are both DragCopyCursor, for
    // example), but each entry still gets its own handle.
    const std::pair<TCursor, Qt::CursorShape> standard[] = {{crDefault, Qt::ArrowCursor},
                                                            {crNone, Qt::BlankCursor},
                                                            {crArrow, Qt::ArrowCursor},
                                                            {crCross, Qt::CrossCursor},
                                                            {crIBeam, Qt::IBeamCursor},
                                                            {crSizeNESW, Qt::SizeBDiagCursor},
                                                            {crSizeNS, Qt::SizeVerCursor},
                                                            {crSizeNWSE, Qt::SizeFDiagCursor},
                                                            {crSizeWE, Qt::SizeHorCursor},
                                                            {crUpArrow, Qt::UpArrowCursor},
                                                            {crHourGlass, Qt::WaitCursor},
                                                            {crDrag, Qt::DragCopyCursor},
                                                            {crNoDrop, Qt::ForbiddenCursor},
                                                            {crHSplit, Qt::SplitHCursor},
                                                            {crVSplit, Qt::SplitVCursor},
                                                            {crMultiDrag, Qt::DragCopyCursor},
                                                            {crSQLWait, Qt::WaitCursor},
                                                            {crNo, Qt::ForbiddenCursor},
                                                            {crAppStart, Qt::BusyCursor},
                                                            {crHelp, Qt::WhatsThisCursor},
                                                            {crHandPoint, Qt::PointingHandCursor},
                                                            {crSizeAll, Qt::SizeAllCursor}};
    // crDefault is included here so that Cursors has a fallback for numbers it does not know.
    for (const auto& [number, shape] : standard)
        FCursors.emplace_back(number, StandardCursor(shape));
}

TScreen::~TScreen()
{
    // Pops the single override that SetCursor pushed, so Qt's override stack is left as it was
    // found.
    if (FOverriding && QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
    // The standard handles are Shared and survive this loop; custom handles installed through
    // SetCursors are freed here.
    for (auto& [number, handle] : FCursors)
        DestroyCursor(handle);
    if (CurrentScreen == this)
        CurrentScreen = nullptr;
}

TScreen* TScreen::Current()
{
    return CurrentScreen;
}

int32_t TScreen::Width() const
{
    return ScreenSize().cx;
}
int32_t TScreen::Height() const
{
    return ScreenSize().cy;
}
int32_t TScreen::PixelsPerInch() const
{
    return ScreenPixelsPerInch();
}

// Index 0 is the form most recently passed to SetActive, because MoveFormToFront puts that form
// first. An index out of range raises EListError.
TCustomForm* TScreen::Forms(int32_t Index) const
{
    if (Index < 0 || Index >= FormCount())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FForms[static_cast<size_t>(Index)];
}

TComponent* TScreen::DataModules(int32_t Index) const
{
    if (Index < 0 || Index >= DataModuleCount())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    return FDataModules[static_cast<size_t>(Index)];
}

// Null and duplicate components are ignored, so each appears at most once.
void TScreen::AddDataModule(TComponent* DataModule)
{
    if (DataModule && std::find(FDataModules.begin(), FDataModules.end(), DataModule) == FDataModules.end())
        FDataModules.push_back(DataModule);
}

void TScreen::RemoveDataModule(TComponent* DataModule)
{
    FDataModules.erase(std::remove(FDataModules.begin(), FDataModules.end(), DataModule), FDataModules.end());
}

void TScreen::AddForm(TCustomForm* Form)
{
    if (Form && std::find(FForms.begin(), FForms.end(), Form) == FForms.end())
        FForms.push_back(Form);
}

// Drops every reference the screen holds to the form. OnActiveFormChange fires only if the form
// was the active one, and no control-change event is fired.
void TScreen::RemoveForm(TCustomForm* Form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FFocusedForm == Form)
        FFocusedForm = nullptr;
    if (FActiveForm == Form) {
        FActiveForm = nullptr;
        FActiveControl = nullptr;
        if (OnActiveFormChange)
            OnActiveFormChange(this);
    }
}

// A form not in the list, or already first, is left in place. For example, [A, B, C] with C
// becomes [C, A, B].
void TScreen::MoveFormToFront(TCustomForm* Form)
{
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    if (it == FForms.end() || it == FForms.begin())
        return;
    FForms.erase(it);
    FForms.insert(FForms.begin(), Form);
}

void TScreen::SetActive(TCustomForm* Form, TWinControl* Control)
{
    // Both changes are measured before the fields are written, so the handlers see both new
    // values, and the control event fires before the form event.
    const bool formChanged = FActiveForm != Form;
    const bool controlChanged = FActiveControl != Control;
    FActiveForm = Form;
    FActiveControl = Control;
    MoveFormToFront(Form);
    if (controlChanged && OnActiveControlChange)
        OnActiveControlChange(this);
    if (formChanged && OnActiveFormChange)
        OnActiveFormChange(this);
}

void TScreen::ControlDestroyed(TControl* Control)
{
    // A control that is not windowed fails the dynamic_cast and never clears the active control.
    auto* window = dynamic_cast<TWinControl*>(Control);
    if (FActiveControl && window && window->ContainsControl(FActiveControl))
        FActiveControl = nullptr;
}

// FOverriding records whether one override is on Qt's stack: the first cursor that is not
// crDefault pushes it, later ones replace it in place, and crDefault pops it. Without a
// QGuiApplication the value is still stored, so a later call with the same value returns early and
// shows nothing.
void TScreen::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    if (!QGuiApplication::instance())
        return;
    if (Value == crDefault) {
        if (FOverriding)
            QGuiApplication::restoreOverrideCursor();
        FOverriding = false;
    } else if (FOverriding) {
        QGuiApplication::changeOverrideCursor(CursorShapeOf(Value));
    } else {
        QGuiApplication::setOverrideCursor(CursorShapeOf(Value));
        FOverriding = true;
    }
}

// Searches the table linearly. An unknown number gets crDefault's handle, or nullptr if
// crDefault's entry has been removed through SetCursors.
HCURSOR TScreen::Cursors(int32_t Index) const
{
    HCURSOR fallback = nullptr;
    for (const auto& [number, handle] : FCursors) {
        if (number == Index)
            return handle;
        if (number == crDefault)
            fallback = handle;
    }
    return fallback;
}

// Setting the same handle again returns before DestroyCursor, so the handle is not freed while
// still in the table. Any other handle frees the old one, which does nothing for a shared standard
// cursor. nullptr drops the entry, so later lookups of that number fall back to crDefault.
void TScreen::SetCursors(int32_t Index, HCURSOR Handle)
{
    auto it = std::find_if(FCursors.begin(), FCursors.end(),
                           [&](const auto& entry) { return entry.first == Index; });
    if (it != FCursors.end()) {
        if (it->second == Handle)
            return;
        DestroyCursor(it->second);
        if (Handle)
            it->second = Handle;
        else
            FCursors.erase(it);
    } else if (Handle) {
        FCursors.emplace_back(Index, Handle);
    }
}

// The list is built once on first call and then cached, so font families installed later are not
// listed.
TStrings* TScreen::Fonts()
{
    if (!FFonts) {
        FFonts = std::make_unique<TStringList>();
        for (const TFontFamilyInfo& family : FontFamilies())
            FFonts->Add(family.Name);
    }
    return FFonts.get();
}

// The screen made here has no owner and is never deleted; its constructor sets CurrentScreen.
TScreen& ScreenInstance()
{
    // Lives as long as the program: controls may ask for it while they are being freed at the end.
    if (!CurrentScreen)
        new TScreen(nullptr);
    return *CurrentScreen;
}
