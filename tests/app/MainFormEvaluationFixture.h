#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/AnswersIni.h"
#include "app/WizardForm.h"
#include "controls/DBRichEdit.h"
#include "platform/base/Stream.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/MainFormTreeSelection.h"

// The main window with a database "Pila" open and a fire section "PU1" selected; the wizard, when it
// is shown, does what Wizard says and counts its showings.
class MainFormEvaluationFixture : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        SetWizardFormHook([this](TWizardForm& Window) {
            ++WizardShown;
            if (Wizard)
                Wizard(Window);
        });
        CreateDatabase("Pila");
        AddSection("PU1");
    }
    void TearDown() override
    {
        SetWizardFormHook(nullptr);
        MainFormFixture::TearDown();
    }

    void Select(const std::string& Text) { SelectTreeNode(*Form, Text); }
    void AddSection(const std::string& Name)
    {
        Answers->Inputs.push_back(Name);
        Form->AddPU->Click();
    }

    // The wizard's ways of ending.
    static void Finish(TWizardForm& Window)
    {
        Window.ShowPage(WizardPageCount - 1);
        Window.KonecButton->Click();
    }
    static void Interrupt(TWizardForm& Window) { Window.Close(); }

    static std::string AnswersText(const TAnswers& Given)
    {
        TMemoryStream stream;
        WriteAnswersToStream(stream, Given);
        return stream.Bytes();
    }

    // The field of the selected section's record.
    std::string Field(const char* Name) { return Form->Table2->FieldByName(Name)->AsString(); }
    int32_t State() { return Form->Table2->FieldByName("Stav")->AsInteger(); }
    TAnswers StoredAnswers()
    {
        TMemoryStream stream(Field("Ini"));
        return ReadAnswersFromStream(stream);
    }

    // Stores answers and a state into the selected section as an earlier evaluation left them.
    void StoreSection(const std::string& Ini, int32_t State)
    {
        Form->Table2->Edit();
        Form->Table2->FieldByName("Ini")->SetAsString(Ini);
        Form->Table2->FieldByName("Stav")->SetAsInteger(State);
        Form->Table2->Post();
        Form->RefreshSelectedNode();
    }

    // The protocol as the editor shows it, one paragraph a line.
    std::vector<std::string> ProtocolLines()
    {
        std::vector<std::string> lines;
        TStrings* strings = Form->DBRichEdit1->Lines();
        for (int32_t i = 0; i < strings->Count(); ++i)
            lines.push_back(strings->Get(i));
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }

    int32_t WizardShown = 0;
    std::function<void(TWizardForm&)> Wizard = Finish;
};
