#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainForm.h"
#include "tests/app/DataFolderFixture.h"
#include "tests/app/DialogAnswers.h"

// The main window over its own data folder, with its dialogs answered by Answers. The tree's header
// stays out (MainTreeFixture.h adds it): it and the list view's header both declare TSortType.
class MainFormFixture : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Answers = std::make_unique<TDialogAnswers>();
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        MainForm = Form;
        ShowForm();
    }
    void TearDown() override
    {
        // Leave without questions (a test skipped before the window was made has none).
        if (Form) {
            Form->DatabaseSaved = true;
            Form->CloseDatabase();
            delete Form;
        }
        Answers.reset();
        DataFolderTest::TearDown();
    }
    virtual void ShowForm() { Form->Show(); }

    // The main window freed and made again, as by quitting and starting the program.
    void RestartMainWindow()
    {
        delete Form;
        Form = new TMainForm(nullptr);
        Form->AfterConstruction();
        MainForm = Form;
        Form->Show();
    }

    // A new database through the hidden command "Nová databáze", its main establishment named Name
    // (selected afterwards).
    void CreateDatabase(const std::string& Name)
    {
        Answers->Inputs.push_back(Name);
        Form->Nov1Click(Form);
        ASSERT_TRUE(Form->DatabaseOpen);
    }

    std::unique_ptr<TDialogAnswers> Answers;
    TMainForm* Form = nullptr;
};
