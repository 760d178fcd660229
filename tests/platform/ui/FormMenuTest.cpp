// A form's main menu: the bar lies between the caption and the client area, which keeps its size,
// its coordinates, its painting and its input; the window grows by the bar's height.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

// Qt's own entry for a key a person presses, which tries the window's shortcuts (the menu bar's
// mnemonics) before the key reaches the focused widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// "&Soubor" with two commands and "Nápověda" with one, on a form of 300 x 200 at (50, 60).
class FormMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuHeight = GetSystemMetrics(SM_CYMENU);
        Form = std::make_unique<TForm>(nullptr);
        Form->SetCaption("Hlavní okno"_cp1250);
        Form->SetBounds(50, 60, 300, 200);
        Client = {Form->ClientWidth(), Form->ClientHeight()};
        Frame = Form->FrameMargins();
        Menu = new TMainMenu(Form.get());
        File = Item("&Soubor");
        Open = Item("&Otevřít"_cp1250);
        Open->SetShortCut(ShortCut('O', {ssCtrl}));
        File->Add({Open, Item("&Konec")});
        Help = Item("Nápověda"_cp1250);
        Help->Add(Item("O programu"));
        Menu->Items()->Add({File, Help});
    }
    void TearDown() override
    {
        for (TMenuItem* item : {File, Help})
            if (item && item->SubMenu())
                item->SubMenu()->hide();
        Form.reset();
    }

    TMenuItem* Item(const std::string& Caption)
    {
        auto* item = new TMenuItem(Form.get());
        item->SetCaption(Caption);
        item->OnClick = [this, Caption](TObject*) { Log.push_back(Caption); };
        return item;
    }

    // The bar shown or not, and everything that follows from it, with the client area as it was.
    void ExpectBar(bool Shown, const char* Where)
    {
        const int32_t bar = Shown ? MenuHeight : 0;
        EXPECT_EQ(Form->ClientWidth(), Client.cx) << Where;
        EXPECT_EQ(Form->ClientHeight(), Client.cy) << Where;
        EXPECT_EQ(Form->Width(), 300) << Where;
        EXPECT_EQ(Form->Height(), 200 + bar) << Where;
        EXPECT_EQ(Form->FrameMargins().Top, Frame.Top + bar) << Where;
        EXPECT_EQ(Form->ClientOrigin(), (TPoint{50 + Frame.Left, 60 + Frame.Top + bar})) << Where;
        QWidget* window = Form->TopLevelWidget();
        if (!window)
            return;
        const TPoint origin = Form->ClientOrigin();
        EXPECT_EQ(window->geometry(), QRect(origin.X, origin.Y - bar, Client.cx, Client.cy + bar)) << Where;
        EXPECT_EQ(Form->Widget()->geometry().size(), QSize(Client.cx, Client.cy)) << Where;
        EXPECT_EQ(Form->Widget()->mapTo(window, QPoint(0, 0)), QPoint(0, bar)) << Where;
        QMenuBar* menuBar = Menu ? Menu->MenuBar() : nullptr;
        if (Shown) {
            ASSERT_TRUE(menuBar) << Where;
            EXPECT_TRUE(menuBar->isVisible()) << Where;
            EXPECT_EQ(menuBar->window(), window) << Where;
            EXPECT_EQ(menuBar->geometry(), QRect(0, 0, Client.cx, MenuHeight)) << Where;
        } else if (menuBar) {
            EXPECT_FALSE(menuBar->isVisible()) << Where;
        }
    }

    int32_t MenuHeight = 0;
    std::unique_ptr<TForm> Form;
    TSize Client;
    TRect Frame;
    TMainMenu* Menu = nullptr;
    TMenuItem* File = nullptr;
    TMenuItem* Open = nullptr;
    TMenuItem* Help = nullptr;
    std::vector<std::string> Log;
};

TEST_F(FormMenuTest, BarLiesAboveTheClientAreaWhichKeepsItsSizeAndItsChildren)
{
    auto* child = new TRecordingControl(Form.get());
    child->SetParent(Form.get());
    child->SetBounds(5, 5, 40, 20);
    Form->SetMenu(Menu);
    ExpectBar(true, "set before the window");
    ShowAndActivate(*Form);
    ExpectBar(true, "shown");

    QWidget* window = Form->TopLevelWidget();
    ASSERT_NE(window, Form->Widget());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(Form->Widget()->isWindow());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Hlavní okno"));
    EXPECT_EQ(child->BoundsRect(), Bounds(5, 5, 40, 20));
    EXPECT_EQ(child->Widget()->geometry(), QRect(5, 5, 40, 20));
    EXPECT_TRUE(child->Showing());
    // The whole window is the form's: the active window, the caption.
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    Form->SetCaption("Jiné okno"_cp1250);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Jiné okno"));
}

TEST_F(FormMenuTest, WindowRendersTheMenuTextAboveThePaintedClientArea)
{
    Form->OnPaint = [this](TObject*) {
        TCanvas* canvas = Form->Canvas();
        canvas->Brush().SetColor(clYellow);
        canvas->FillRect(Form->ClientRect());
    };
    Form->SetMenu(Menu);
    ShowAndActivate(*Form);
    QMenuBar* bar = Menu->MenuBar();
    const QImage shot = Form->TopLevelWidget()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(Client.cx, Client.cy + MenuHeight));

    // Where "Soubor" stands the bar is not blank: it differs from an empty stretch of the bar.
    const QRect text = bar->actionGeometry(File->Action()).intersected(QRect(0, 0, Client.cx, MenuHeight));
    ASSERT_FALSE(text.isEmpty());
    const QRect empty(Client.cx - text.width() - 1, text.y(), text.width(), text.height());
    ASSERT_FALSE(empty.intersects(bar->actionGeometry(Help->Action())));
    QSet<QRgb> colours;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
    EXPECT_NE(shot.copy(text), shot.copy(empty));
    // The client area paints at its own coordinates, below the bar.
    EXPECT_EQ(shot.pixel(10, MenuHeight + 10) | 0xFF000000u, qRgb(255, 255, 0));
    EXPECT_EQ(shot.pixel(Client.cx - 1, MenuHeight + Client.cy - 1) | 0xFF000000u, qRgb(255, 255, 0));
    EXPECT_NE(shot.pixel(text.center()) | 0xFF000000u, qRgb(255, 255, 0));
}

TEST_F(FormMenuTest, BarFollowsTheVisibleItemsAndGoesWithTheMenu)
{
    Form->SetMenu(Menu);
    ShowAndActivate(*Form);
    ExpectBar(true, "menu set");
    File->SetVisible(false);
    ExpectBar(true, "one item left");
    Help->SetVisible(false);
    ExpectBar(false, "every item hidden");
    Help->SetVisible(true);
    ExpectBar(true, "an item shown again");
    auto* added = Item("&Zobrazit");
    added->SetVisible(false);
    Help->SetVisible(false);
    Menu->Items()->Add(added);
    ExpectBar(false, "a hidden item added");
    added->SetVisible(true);
    ExpectBar(true, "the added item shown");
    Form->SetMenu(nullptr);
    ExpectBar(false, "menu removed");
    EXPECT_FALSE(Menu->MenuBar()->isVisible());
    Form->SetMenu(Menu);
    ExpectBar(true, "menu set again");
}

TEST_F(FormMenuTest, MenuSetOnAShownFormAndFreedLater)
{
    auto* child = new TRecordingControl(Form.get());
    child->SetParent(Form.get());
    child->SetBounds(5, 5, 40, 20);
    ShowAndActivate(*Form);
    ASSERT_EQ(Form->TopLevelWidget(), Form->Widget());
    Form->SetMenu(Menu);
    ExpectBar(true, "set on the shown form");
    EXPECT_TRUE(Form->Showing());
    EXPECT_TRUE(child->Showing());
    EXPECT_EQ(child->Widget()->parentWidget(), Form->Widget());
    // A window made again (another border) holds the bar again.
    Form->SetBorderStyle(bsSingle);
    EXPECT_EQ(Form->ClientWidth(), Client.cx);
    EXPECT_EQ(Form->ClientHeight(), Client.cy);
    EXPECT_EQ(Menu->MenuBar()->window(), Form->TopLevelWidget());
    EXPECT_TRUE(Menu->MenuBar()->isVisible());
    EXPECT_EQ(Form->Widget()->mapTo(Form->TopLevelWidget(), QPoint(0, 0)), QPoint(0, MenuHeight));
    Form->SetBorderStyle(bsSizeable);
    ExpectBar(true, "border style back");

    delete Menu;
    Menu = nullptr;
    File = Open = Help = nullptr;
    EXPECT_EQ(Form->Menu(), nullptr);
    ExpectBar(false, "menu freed");
    EXPECT_TRUE(Form->TopLevelWidget()->isVisible());
    // The form goes on working.
    Form->SetClientSize({200, 100});
    EXPECT_EQ(Form->Widget()->size(), QSize(200, 100));
}

TEST_F(FormMenuTest, SizeLimitsAndWindowStatesAreTheWholeWindows)
{
    Form->Constraints()->SetMinWidth(208);
    Form->Constraints()->SetMinHeight(150);
    Form->SetMenu(Menu);
    ShowAndActivate(*Form);
    // The limits hold for the window with its bar; the client area gets what is left.
    QWidget* window = Form->TopLevelWidget();
    EXPECT_EQ(window->minimumSize(), QSize(208 - Frame.Left - Frame.Right, 150 - Frame.Top - Frame.Bottom));
    // A state asked of the client area's widget is the window's.
    Form->Widget()->showMinimized();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(Form->Widget()->isMinimized());
    EXPECT_EQ(Form->WindowState(), wsMinimized);
    Form->SetWindowState(wsNormal);
    EXPECT_FALSE(window->isMinimized());
    ExpectBar(true, "restored");
}

TEST_F(FormMenuTest, ModalFormWithAMenuClosesByItsCloseBoxWithCancel)
{
    Form->SetMenu(Menu);
    int ticks = 0;
    QTimer::singleShot(0, [&] {
        ++ticks;
        QCloseEvent close;
        QCoreApplication::sendEvent(Form->TopLevelWidget(), &close);
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(Form->TopLevelWidget()->isVisible());
    EXPECT_EQ(Form->TopLevelWidget()->windowModality(), Qt::NonModal);
}

TEST_F(FormMenuTest, AltAndTheMnemonicOpensTheMenuAndShortcutsFireOnce)
{
    auto* pad = new TRecordingControl(Form.get());
    pad->SetParent(Form.get());
    pad->SetBounds(5, 5, 100, 21);
    pad->SetTabStop(true);
    Form->SetMenu(Menu);
    ShowAndActivate(*Form);
    pad->SetFocus();
    ProcessUntil([&] { return pad->Focused(); });

    QWindow* window = Form->TopLevelWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(window, 0, Qt::Key_S, Qt::AltModifier, "s", false, 1));
    EXPECT_TRUE(ProcessUntil([&] { return File->SubMenu()->isVisible(); }));
    // Opening the menu clicks its item first, so that a handler can fill it.
    EXPECT_EQ(Log, (std::vector<std::string>{"&Soubor"}));
    // Escape closes the menu, a second one leaves the bar and gives the focus back.
    SendKey(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_FALSE(File->SubMenu()->isVisible());
    TypeKey(Qt::Key_Escape);
    EXPECT_TRUE(ProcessUntil([&] { return pad->Focused(); }));
    Log.clear();

    TypeKey(Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0F)));
    EXPECT_EQ(Log, (std::vector<std::string>{"&Soubor", "&Otevřít"_cp1250}));
}

TEST_F(FormMenuTest, ClientAreaKeepsItsMouseAndKeyPaths)
{
    Form->SetMenu(Menu);
    Form->KeyPreview = true;
    std::vector<TPoint> downs;
    Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        downs.push_back({X, Y});
    };
    std::vector<uint16_t> keys;
    Form->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { keys.push_back(Key); };
    ShowAndActivate(*Form);

    Click(Form->Widget(), QPoint(20, 15));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], (TPoint{20, 15}));
    // The point on the screen the form reckons is where Qt has it.
    TPoint cursor;
    GetCursorPos(cursor);
    const QPoint real = Form->TopLevelWidget()->mapToGlobal(QPoint(20, 15 + MenuHeight));
    EXPECT_EQ(cursor, (TPoint{real.x(), real.y()}));

    // A key that comes to the window with no widget focused reaches the form as before.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    SendKey(Form->TopLevelWidget(), Qt::Key_F5);
    EXPECT_EQ(keys, (std::vector<uint16_t>{VK_F5}));
}

} // namespace
