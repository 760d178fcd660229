// Focus changes while windows go away must never bring a window back. When the focused widget goes,
// Qt hands the focus to the next widget that takes it; the focus messages that follow must not make
// the window of the control that lost it again (on a form being torn down that window would outlive
// its parent widget and be freed twice, which the sanitizers report).

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A control that paints itself and has no focus workaround of its own: Qt moves the focus on from
// its widget when the widget goes.
class TFocusPad : public TRecordingControl {
public:
    explicit TFocusPad(TComponent* AOwner) : TRecordingControl(AOwner) { SetTabStop(true); }
};

struct TFocusedKind {
    const char* Name;
    std::function<TWinControl*(TForm&)> Make;
};

const std::vector<TFocusedKind>& FocusedKinds()
{
    static const std::vector<TFocusedKind> kinds{
        {"edit", [](TForm& Form) { return new TEdit(&Form); }},
        {"memo", [](TForm& Form) { return new TMemo(&Form); }},
        {"pad", [](TForm& Form) { return new TFocusPad(&Form); }},
    };
    return kinds;
}

void FlushDeletes()
{
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A shown form whose focused control lies between a pad and an edit; the edit comes after it in
// Qt's focus chain, so that Qt moves the focus there when the focused widget goes.
struct TFormWithFocus {
    TForm* Form = nullptr;
    TFocusPad* Before = nullptr;
    TWinControl* Focused = nullptr;
    TEdit* After = nullptr;
    int Exits = 0;

    explicit TFormWithFocus(const TFocusedKind& Kind)
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 320, 240);
        Before = new TFocusPad(Form);
        Before->SetParent(Form);
        Before->SetBounds(8, 8, 100, 40);
        Focused = Kind.Make(*Form);
        Focused->SetParent(Form);
        Focused->SetBounds(8, 56, 100, 60);
        Focused->OnExit = [this](TObject*) { ++Exits; };
        After = new TEdit(Form);
        After->SetParent(Form);
        After->SetBounds(8, 124, 100, 21);
        ShowAndActivate(*Form);
        Focused->SetFocus();
        ProcessUntil([&] { return Focused->Focused(); });
    }
};

TEST(FocusTeardown, DestroyingTheFocusedControlLeavesTheFormWorking)
{
    for (const TFocusedKind& kind : FocusedKinds()) {
        TFormWithFocus fixture(kind);
        ASSERT_TRUE(fixture.Focused->Focused()) << kind.Name;
        const HWND gone = fixture.Focused->WindowHandle();
        delete fixture.Focused;
        FlushDeletes();
        EXPECT_FALSE(IsWindow(gone)) << kind.Name;
        EXPECT_NE(fixture.Form->ActiveControl(), fixture.Focused) << kind.Name;
        // The focus still travels between the controls that are left.
        fixture.Before->SetFocus();
        ProcessUntil([&] { return fixture.Before->Focused(); });
        EXPECT_TRUE(fixture.Before->Focused()) << kind.Name;
        fixture.After->SetFocus();
        ProcessUntil([&] { return fixture.After->Focused(); });
        EXPECT_TRUE(fixture.After->Focused()) << kind.Name;
        EXPECT_EQ(fixture.Form->ActiveControl(), fixture.After) << kind.Name;
        delete fixture.Form;
        FlushDeletes();
    }
}

TEST(FocusTeardown, FreeingAFormWithAFocusedControlLeavesNoWidget)
{
    for (const TFocusedKind& kind : FocusedKinds()) {
        FlushDeletes();
        const auto widgetsBefore = QApplication::allWidgets().size();
        {
            TFormWithFocus fixture(kind);
            ASSERT_TRUE(fixture.Focused->Focused()) << kind.Name;
            delete fixture.Form;
        }
        FlushDeletes();
        EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << kind.Name;
        EXPECT_EQ(GetFocus(), nullptr) << kind.Name;
    }
}

TEST(FocusTeardown, RecreatingTheFormsWindowKeepsOneWidgetPerControl)
{
    // The form's window is made again while a control has the focus: each control ends up with one
    // window, inside the form's new one, and the control that had the focus is told it lost it at
    // most once.
    for (const TFocusedKind& kind : FocusedKinds()) {
        TFormWithFocus fixture(kind);
        ASSERT_TRUE(fixture.Focused->Focused()) << kind.Name;
        fixture.Form->SetBorderStyle(bsDialog);
        FlushDeletes();
        for (TWinControl* control : {static_cast<TWinControl*>(fixture.Before), fixture.Focused,
                                     static_cast<TWinControl*>(fixture.After)}) {
            ASSERT_TRUE(control->HandleAllocated()) << kind.Name;
            EXPECT_EQ(control->Widget()->parentWidget(), fixture.Form->Widget()) << kind.Name;
        }
        EXPECT_LE(fixture.Exits, 1) << kind.Name;
        fixture.Before->SetFocus();
        ProcessUntil([&] { return fixture.Before->Focused(); });
        EXPECT_TRUE(fixture.Before->Focused()) << kind.Name;
        delete fixture.Form;
        FlushDeletes();
    }
}

} // namespace
