/*
 * Tests how a form's placement is saved when the form closes or is freed, and applied when it is
 * shown again. The keys are NormPos (plain and screen-size suffixed), ShowCmd, PixelsPerInch,
 * FormVersion, Visible and ActiveControl, and a stored position is applied only when it checks
 * out. Further tests cover the size limits answered through WM_GETMINMAXINFO, the registry store,
 * links that save and load with the placement, and error reporting. The last tests call the
 * storage helpers directly: quoting, default section and file names, number parsing and the
 * correction of an off-screen rectangle.
 */
#include "tests/controls/FormPlacementFixture.h"

#include "controls/FormPlacementIni.h"
#include "controls/FormPlacementWindow.h"
#include "platform/graphics/ScreenMetrics.h"
#include "platform/ui/Registry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

std::string Suffixed(const std::string& Key)
{
    // The suffix ties a key to the current screen size; a save writes both the plain and the
    // suffixed key.
    return Key + ScreenSizeSuffix();
}

TEST_F(FormPlacementTest, AFormClosedMaximizedOpensMaximizedWithItsNormalSizeKept)
{
    {
        auto form = NewForm();
        form->Show();
        form->SetBounds(100, 120, 420, 310);
        form->SetWindowState(wsMaximized);
        form->Close();
    }
    EXPECT_EQ(Read("ShowCmd"), "3");
    // NormPos holds left,top,right,bottom: bounds 100,120 with size 420 by 310 give 520 and 430.
    EXPECT_EQ(Read(Suffixed("NormPos")), "100,120,520,430");
    EXPECT_EQ(Read("NormPos"), "100,120,520,430");
    EXPECT_EQ(Read("PixelsPerInch"), std::to_string(Screen->PixelsPerInch()));
    EXPECT_EQ(Read("FormVersion"), "0");
    EXPECT_EQ(Read("Visible"), "0");

    auto form = NewForm();
    form->Show();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The normal bounds are restored beneath the maximized state, so restoring the window returns
    // to them.
    EXPECT_EQ(form->NormalBounds(), Rect(100, 120, 520, 430));
    form->SetWindowState(wsNormal);
    EXPECT_EQ(form->BoundsRect(), Rect(100, 120, 520, 430));
}

TEST_F(FormPlacementTest, AFormNeverShownIsNotSaved)
{
    NewForm().reset();
    EXPECT_FALSE(std::filesystem::exists(IniName));
}

TEST_F(FormPlacementTest, AFormFreedWhileOpenIsSavedAsVisible)
{
    auto form = NewForm();
    form->Show();
    form.reset();
    EXPECT_EQ(Read("Visible"), "1");
    EXPECT_EQ(Read("NormPos"), "50,60,450,360");
}

TEST_F(FormPlacementTest, PositionsFromTheStoreAreAppliedOnlyWhenTheyMakeSense)
{
    struct Case {
        const char* name;
        const char* normPos;
        const char* pixels;
        TRect expected;
    };
    const int32_t ppi = Screen->PixelsPerInch();
    // In order: a valid position is used; right equal to left is rejected; a stored resolution
    // unlike the screen's is ignored; two numbers set only the corner; a fully off-screen 300 by
    // 200 rectangle is moved to 0,0.
    for (const Case& c : std::initializer_list<Case>{
             {"applied", "10,20,310,220", nullptr, Rect(10, 20, 310, 220)},
             {"right not after left", "300,20,300,220", nullptr, Rect(50, 60, 450, 360)},
             {"other resolution", "10,20,310,220", "144", Rect(50, 60, 450, 360)},
             {"missing numbers are the form's", "10 20", nullptr, Rect(10, 20, 450, 360)},
             {"off the screen", "-5000,-4000,-4700,-3800", nullptr, Rect(0, 0, 300, 200)},
         }) {
        // Each case starts from an empty file, so no key leaks between cases.
        std::filesystem::remove(IniName);
        Write("NormPos", c.normPos);
        // The current screen's resolution is stored by default, so only the 144 case can mismatch.
        Write("PixelsPerInch", c.pixels ? c.pixels : std::to_string(ppi));
        auto form = NewForm();
        form->Show();
        EXPECT_EQ(form->BoundsRect(), c.expected) << c.name;
    }
}

TEST_F(FormPlacementTest, TheKeyOfTheCurrentScreenSizeWinsOverThePlainKey)
{
    Write("NormPos", "10,20,310,220");
    Write(Suffixed("NormPos"), "30,40,330,240");
    auto form = NewForm();
    form->Show();
    EXPECT_EQ(form->BoundsRect(), Rect(30, 40, 330, 240));
}

TEST_F(FormPlacementTest, ADialogKeepsItsSizeButTakesTheStoredCorner)
{
    Write("NormPos", "10,20,110,70");
    auto form = NewForm();
    form->SetBorderStyle(bsDialog);
    const TSize size{form->Width(), form->Height()};
    form->Show();
    // A dialog keeps its own size and takes only the stored corner.
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 20, size.cx, size.cy));
}

TEST_F(FormPlacementTest, ACentredFormStaysWhereItWasStored)
{
    Write("NormPos", "10,20,310,220");
    auto form = NewForm();
    form->SetPosition(poScreenCenter);
    form->Show();
    EXPECT_EQ(form->BoundsRect(), Rect(10, 20, 310, 220));
    // The form's position is switched to poDesigned, so centring does not move the restored form.
    EXPECT_EQ(form->Position(), poDesigned);
}

TEST_F(FormPlacementTest, TheShowCommandGivesTheWindowState)
{
    struct Case {
        const char* showCmd;
        TWindowState expected;
    };
    for (const Case& c : std::initializer_list<Case>{{nullptr, wsNormal},
                                                     {"0", wsNormal},
                                                     {"1", wsNormal},
                                                     {"3", wsMaximized},
                                                     {"9", wsNormal},
                                                     {"7", wsMinimized},
                                                     {"12", wsNormal}}) {
        std::filesystem::remove(IniName);
        if (c.showCmd)
            Write("ShowCmd", c.showCmd);
        // A form that is not the main form.
        TForm* main = nullptr;
        // CreateForm makes a main form first, so the storage form is not the main form; a main
        // form would minimize the application instead.
        Application->CreateForm(main);
        auto form = NewForm();
        form->Show();
        // Only "3" maximizes and "7" minimizes; absent, "0", "1", "9" and "12" all give a normal
        // window.
        EXPECT_EQ(form->WindowState(), c.expected) << (c.showCmd ? c.showCmd : "absent");
        form.reset();
        delete main;
    }
}

TEST_F(FormPlacementTest, AMinimizedMainFormMinimizesTheApplication)
{
    // This form is the main form, so "2" leaves it normal and minimizes the application.
    Write("ShowCmd", "2");
    auto form = NewForm();
    form->Show();
    EXPECT_EQ(form->WindowState(), wsNormal);
    Application->ProcessMessages();
    EXPECT_TRUE(Application->IsMinimized());
    // Restoring the application keeps later tests from starting minimized.
    Application->Restore();
}

TEST_F(FormPlacementTest, AnOlderFormVersionRestoresNothing)
{
    Write("FormVersion", "1");
    Write("NormPos", "10,20,310,220");
    auto form = NewForm();
    form->Storage->SetVersion(2);
    form->Show();
    EXPECT_EQ(form->BoundsRect(), Rect(50, 60, 450, 360));
    // The stored version is older than the storage's 2, so nothing is applied, yet Restored still
    // reports true.
    EXPECT_TRUE(form->Storage->Restored());
}

TEST_F(FormPlacementTest, TheActiveControlComesBack)
{
    {
        auto form = NewForm();
        // Without fpActiveControl the ActiveControl key is neither written nor read.
        form->Storage->SetOptions({fpState, fpPosition, fpActiveControl});
        form->Show();
        form->Edit1->SetFocus();
        form->Close();
    }
    EXPECT_EQ(Read("ActiveControl"), "Edit1");
    auto form = NewForm();
    form->Storage->SetOptions({fpState, fpPosition, fpActiveControl});
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
}

TEST_F(FormPlacementTest, TheMaximizedPositionPutsTheFrameOutsideTheScreen)
{
    auto form = NewForm();
    form->Show();
    EXPECT_EQ(form->MaximizedPosition(),
              (TPoint{-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)}));
}

TEST_F(FormPlacementTest, TheFormsOwnHandlersStillRun)
{
    int shown = 0;
    int destroyed = 0;
    auto form = std::make_unique<TForm>(nullptr);
    form->OnShow = [&](TObject*) { ++shown; };
    form->OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
    form->OnDestroy = [&](TObject*) { ++destroyed; };
    // A placement on a plain TForm uses the section "TForm".
    auto* placement = new TFormPlacement(form.get());
    placement->SetIniFileName(IniName);
    form->Show();
    form->Close();
    EXPECT_EQ(shown, 1);
    // The form refused to close: nothing was saved then.
    EXPECT_FALSE(std::filesystem::exists(IniName));
    form.reset();
    EXPECT_EQ(destroyed, 1);
    // The refused close saved nothing; freeing the form saved it as visible.
    EXPECT_EQ(Read("Visible", "TForm"), "1");
}

TEST_F(FormPlacementTest, AFailingSaveIsReportedAndTheFormCloses)
{
    auto form = NewForm();
    form->Storage->SetUseRegistry(true);
    // Saving under the local-machine root fails; the error reaches OnException and the close still
    // goes ahead.
    form->Storage->SetRegistryRoot(prLocalMachine);
    std::string reported;
    const auto oldHandler = Application->OnException;
    Application->OnException = [&](TObject*, const Exception& E) { reported = E.Message(); };
    form->Show();
    form->Close();
    Application->OnException = oldHandler;
    EXPECT_NE(reported.find("not available"), std::string::npos) << reported;
    EXPECT_FALSE(form->Visible());
}

TEST_F(FormPlacementTest, TheSettingsStoreKeepsTheMainWindowsPlacement)
{
    {
        auto form = NewForm();
        form->Storage->SetUseRegistry(true);
        // With the registry in use, the file name serves as the key path.
        form->Storage->SetIniFileName("\\Software\\Trux\\LWD");
        form->Show();
        form->Close();
    }
    TRegIniFile registry("\\Software\\Trux\\LWD");
    EXPECT_EQ(registry.ReadString("TPlacementTestForm", "NormPos", ""), "50,60,450,360");
}

TEST_F(FormPlacementTest, LinksAreToldWhenThePlacementSavesAndRestores)
{
    auto form = NewForm();
    TIniLink link;
    link.SetStorage(form->Storage);
    EXPECT_EQ(link.RootSection(), "TPlacementTestForm\\");
    std::string seen;
    link.OnSave = [&](TObject*) {
        seen += "save;";
        // IniObject is set only while a callback runs and is null again afterwards.
        ASSERT_NE(link.IniObject(), nullptr);
        link.IniObject()->WriteString(link.RootSection() + "Recent", "Item0", "a");
    };
    link.OnLoad = [&](TObject*) {
        seen += "load " + link.IniObject()->ReadString(link.RootSection() + "Recent", "Item0", "") + ";";
    };
    form->Show();
    form->Close();
    form->Show();
    // The first show loads nothing, the close saves "a", and the second show loads "a".
    EXPECT_EQ(seen, "load ;save;load a;");
    EXPECT_EQ(link.IniObject(), nullptr);
    form.reset();
    // Freeing the form detaches the link.
    EXPECT_EQ(link.Storage(), nullptr);
}

// ----- Size limits -----

TMinMaxInfo AskLimits(TForm& Form)
{
    // The fields are prefilled, so any field the form leaves alone stays visible in the result.
    TMinMaxInfo info;
    info.ptMinTrackSize = {1, 1};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessage(Form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

TEST_F(FormPlacementTest, LimitsGoIntoTheSizeQuery)
{
    auto form = NewForm();
    form->Storage->MinMaxInfo()->SetValue(TWinMinMaxInfo::MinTrackWidth, 200);
    form->Storage->MinMaxInfo()->SetValue(TWinMinMaxInfo::MaxTrackHeight, 500);
    const TMinMaxInfo info = AskLimits(*form);
    EXPECT_EQ(info.ptMinTrackSize, (TPoint{200, 1}));
    EXPECT_EQ(info.ptMaxTrackSize, (TPoint{5000, 500}));
    // Zero means no limit, so the caller's value comes back.
    form->Storage->MinMaxInfo()->SetValue(TWinMinMaxInfo::MinTrackWidth, 0);
    form->Storage->MinMaxInfo()->SetValue(TWinMinMaxInfo::MaxTrackHeight, 0);
    EXPECT_EQ(AskLimits(*form).ptMinTrackSize, (TPoint{1, 1}));
}

TEST_F(FormPlacementTest, PreventResizeFixesTheSizeAndTakesTheMaximizeButton)
{
    auto form = NewForm();
    form->Show();
    form->Storage->SetPreventResize(true);
    EXPECT_FALSE(form->BorderIcons().Contains(biMaximize));
    const TMinMaxInfo info = AskLimits(*form);
    EXPECT_EQ(info.ptMinTrackSize, (TPoint{form->Width(), form->Height()}));
    EXPECT_EQ(info.ptMaxTrackSize, (TPoint{form->Width(), form->Height()}));
    // HTNOWHERE from the hit test means the borders cannot be dragged.
    EXPECT_EQ(SendMessage(form->Handle(), WM_NCHITTEST, 0, 0), HTNOWHERE);
    form->Storage->SetPreventResize(false);
    EXPECT_TRUE(form->BorderIcons().Contains(biMaximize));
}

// ----- Storage routines -----

TEST_F(FormPlacementTest, QuotedValuesReadBackUnchangedFromAnIniFile)
{
    TIniFile ini(IniName);
    // Every value reads back unchanged, including unmatched quotes.
    for (const std::string value : {"'quoted'", "\"double\"", "plain", "'half", "\"", "x \"y\""}) {
        IniWriteString(&ini, "S", "K", value);
        EXPECT_EQ(IniReadString(&ini, "S", "K", ""), value) << value;
    }
    IniWriteString(&ini, "S", "K", "'abc'");
    // A value in single quotes is written wrapped in double quotes.
    EXPECT_NE(FileText().find("K=\"'abc'\""), std::string::npos);
}

TEST_F(FormPlacementTest, DefaultSectionsFollowTheComponentsPlace)
{
    auto form = NewForm();
    EXPECT_EQ(DefaultComponentSection(form.get()), "TPlacementTestForm");
    EXPECT_EQ(DefaultComponentSection(form->Panel2), "TPlacementTestFormPanel2");
    // The form's class names its section, a child control's name is appended directly, and a
    // non-visual component's name follows a dot.
    EXPECT_EQ(DefaultComponentSection(form->Storage), "TPlacementTestForm.FormStorage1");
    EXPECT_EQ(DefaultIniFileName(), (FRoot / "QVX" / "controls_tests.ini").string());
    EXPECT_EQ(DefaultRegistryKey(), "Software\\controls_tests");
}

TEST_F(FormPlacementTest, TheDefaultIniFileLivesInTheConfigurationFolder)
{
    {
        // No file name is set, so the placement goes to DefaultIniFileName.
        auto form = std::make_unique<TPlacementTestForm>(nullptr);
        form->Show();
        form->Close();
    }
    TIniFile ini(DefaultIniFileName());
    EXPECT_EQ(ini.ReadString("TPlacementTestForm", "NormPos", ""), "50,60,450,360");
}

TEST(PlacementNumbers, MissingAndBrokenNumbersTakeTheirDefaults)
{
    struct Case {
        const char* text;
        std::array<int32_t, 4> expected;
    };
    // Spaces around commas are allowed; missing or non-numeric entries take the default at the
    // same position; extra numbers are dropped.
    for (const Case& c : std::initializer_list<Case>{{"1,2,3,4", {1, 2, 3, 4}},
                                                     {"1 2, 3 ,4", {1, 2, 3, 4}},
                                                     {"-1,-2", {-1, -2, 7, 8}},
                                                     {"", {5, 6, 7, 8}},
                                                     {"1,x,3", {1, 6, 3, 8}},
                                                     {"1,2,3,4,5", {1, 2, 3, 4}}})
        EXPECT_EQ(ParsePlacementNumbers(c.text, {5, 6, 7, 8}), c.expected) << c.text;
}

TEST(RestoredNormalRect, MovedOntoTheScreenOrOnlySizedWhereTheCompositorPlacesWindows)
{
    struct Case {
        const char* name;
        TRect stored;
        bool placeThemselves;
        TRect expected;
    };
    const TRect screen = Rect(0, 0, 1024, 768);
    const TRect current = Rect(50, 60, 450, 360);
    // Partly visible rectangles stay as stored, and fully off-screen ones move to the nearest edge
    // with their size kept: -900..-600 becomes 0..300, and a top of 2000 becomes 568 = 768 - 200.
    // When the compositor places windows, only the size is used, at the current corner 50,60,
    // giving 350,260.
    for (const Case& c : std::initializer_list<Case>{
             {"on the screen", Rect(10, 20, 310, 220), true, Rect(10, 20, 310, 220)},
             {"partly on the screen", Rect(-100, 700, 200, 900), true, Rect(-100, 700, 200, 900)},
             {"left of the screen", Rect(-900, 20, -600, 220), true, Rect(0, 20, 300, 220)},
             {"below the screen", Rect(10, 2000, 310, 2200), true, Rect(10, 568, 310, 768)},
             {"larger than the screen, off it", Rect(3000, 0, 5000, 900), true, Rect(0, 0, 2000, 900)},
             {"compositor: size only", Rect(10, 20, 310, 220), false, Rect(50, 60, 350, 260)},
             {"compositor: off the screen, size only", Rect(-900, 20, -600, 220), false,
              Rect(50, 60, 350, 260)},
         })
        EXPECT_EQ(RestoredNormalRect(c.stored, current, screen, c.placeThemselves), c.expected) << c.name;
}

} // namespace
