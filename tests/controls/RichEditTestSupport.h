#pragma once

// Fixtures of the rich-edit tests: a rich edit on a form that can be shown and typed into.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "controls/RichEdit.h"
#include "platform/base/Stream.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/UiTestSupport.h"

class RichEditFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 420, 320);
        Edit = new TExRichEdit(Form.get());
        Edit->SetName("RichEdit1");
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 380, 260);
        Edit->HandleNeeded();
    }
    void TearDown() override { Form.reset(); }

    // Shows the form with the edit focused, for keys and the mouse.
    void ShowFocused()
    {
        ShowAndActivate(*Form);
        Edit->SetFocus();
        ProcessUntil([&] { return Edit->Focused(); });
    }
    void Type(const std::string& Utf8)
    {
        for (QChar ch : QString::fromStdString(Utf8))
            TypeKey(0, Qt::NoModifier, QString(ch));
    }
    std::string RTF()
    {
        TMemoryStream stream;
        Edit->Lines()->SaveToStream(stream);
        return stream.Bytes();
    }
    void LoadRTF(const std::string& Bytes)
    {
        TMemoryStream stream(Bytes);
        Edit->Lines()->LoadFromStream(stream);
    }
    std::string Text() { return Edit->GetTextRange(0, 0x7FFFFFFF); }

    std::unique_ptr<TForm> Form;
    TExRichEdit* Edit = nullptr;
};
