#pragma once

// A viewer on a form for the viewer's tests, on the fixed-metrics backend: every character of
// Arial 10 is 6 pixels wide and a line of text is 16 pixels high.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"

// Keeps a picture of a window for a person to look at, in the test program's own build folder
// (several builds run their tests at once), and answers where.
inline std::string KeepPicture(const QImage& Image, const std::string& FileName)
{
    const std::string Path = std::string(QVX_TEST_BINARY_DIR) + "/" + FileName;
    EXPECT_TRUE(Image.save(QString::fromStdString(Path))) << Path;
    return Path;
}

class DocViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(40, 40, 400, 300);
        Sheet = new TDVStyle(Form.get());
        View = new TDocView(Form.get());
        View->SetName("DocView1");
        View->SetParent(Form.get());
        View->SetBounds(0, 0, 300, 200);
        View->SetStyle(Sheet);
    }
    void TearDown() override { Form.reset(); }

    // Lines of text, one paragraph each, then the document formatted in the window.
    void AddLines(int Count, const std::string& Text = "line")
    {
        for (int i = 0; i < Count; ++i)
            View->DVData()->AddTextItem(Text + std::to_string(i), 0, 0);
        View->HandleNeeded();
        View->Format();
    }
    LRESULT Mouse(uint32_t Msg, int32_t X, int32_t Y, WPARAM Keys = 0)
    {
        return View->Perform(Msg, Keys, PointToLParam(TPoint{X, Y}));
    }
    static void ProcessEvents(int Milliseconds = 0)
    {
        QElapsedTimer Timer;
        Timer.start();
        do
            Application->ProcessMessages();
        while (Timer.elapsed() < Milliseconds);
    }

    TFixedMetricsScope Fixed;
    std::unique_ptr<TForm> Form;
    TDVStyle* Sheet = nullptr;
    TDocView* View = nullptr;
};
