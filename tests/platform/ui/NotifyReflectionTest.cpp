#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A child's notification sent to its parent comes back to the child as CN_NOTIFY / CN_COMMAND,
// with the child's answer returned to the sender; anything else stays with the parent.
class NotifyReflectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Child = new TRecordingControl(Form.get());
        Child->SetParent(Form.get());
        Child->OnMessage = [](TMessage& M) {
            if (M.Msg == CN_NOTIFY || M.Msg == CN_COMMAND)
                M.Result = 7;
        };
    }
    std::unique_ptr<TForm> Form;
    TRecordingControl* Child = nullptr;
};

TEST_F(NotifyReflectionTest, NotificationsOfAChildGoBackToIt)
{
    TNMHdr header;
    header.hwndFrom = Child->Handle();
    header.code = -2;
    EXPECT_EQ(SendMessage(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 7);
    EXPECT_EQ(SendMessage(Form->Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(Child->Handle())), 7);
    EXPECT_EQ(Child->Count(CN_NOTIFY), 1);
    EXPECT_EQ(Child->Count(CN_COMMAND), 1);
}

TEST_F(NotifyReflectionTest, NotificationsFromNoControlStayWithTheParent)
{
    TNMHdr header;
    header.hwndFrom = reinterpret_cast<HWND>(0x7FFFFFF0);
    EXPECT_EQ(SendMessage(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(SendMessage(Form->Handle(), WM_NOTIFY, 0, 0), 0);
    EXPECT_EQ(SendMessage(Form->Handle(), WM_COMMAND, 0, 0), 0);
    EXPECT_FALSE(Child->Received(CN_NOTIFY));
    EXPECT_FALSE(Child->Received(CN_COMMAND));
}

} // namespace
