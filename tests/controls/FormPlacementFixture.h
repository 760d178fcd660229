/*
 * Shared fixture for the placement tests. TPlacementTestForm builds a form with named child
 * controls and a TFormStorage. FormPlacementTest gives each test its own temporary configuration
 * folder through QVX_CONFIG_HOME, and an INI file path inside it. Read, Write and FileText look at
 * that file directly, in the section named after the form's class.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "controls/FormStorage.h"
#include "platform/base/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

// A form with a few components whose properties can be stored, and its storage.
class TPlacementTestForm : public TForm {
    QVX_CLASS(TPlacementTestForm, TForm)
public:
    explicit TPlacementTestForm(TComponent* AOwner) : TForm(AOwner)
    {
        // These bounds, with right 450 and bottom 360, are what the tests expect whenever nothing
        // is restored.
        SetBounds(50, 60, 400, 300);
        Panel2 = Make<TPanel>("Panel2");
        Panel2->SetBounds(0, 0, 120, 100);
        ComboBoxNormy = Make<TComboBox>("ComboBoxNormy");
        ComboBoxNormy->SetBounds(130, 0, 150, 24);
        MemoPoznamka = Make<TMemo>("MemoPoznamka");
        MemoPoznamka->SetBounds(130, 30, 150, 80);
        Edit1 = Make<TEdit>("Edit1");
        Edit1->SetBounds(130, 120, 150, 24);
        Label1 = Make<TLabel>("Label1");
        Label1->SetBounds(10, 120, 100, 20);
        StatusBar1 = Make<TStatusBar>("StatusBar1");
        Storage = new TFormStorage(this);
        // The name becomes part of the default section, "TPlacementTestForm.FormStorage1".
        Storage->SetName("FormStorage1");
    }

    TPanel* Panel2 = nullptr;
    TComboBox* ComboBoxNormy = nullptr;
    TMemo* MemoPoznamka = nullptr;
    TEdit* Edit1 = nullptr;
    TLabel* Label1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TFormStorage* Storage = nullptr;

private:
    // Each control is owned by the form and parented to it, so the form frees it.
    template <class T> T* Make(const std::string& Name)
    {
        auto* control = new T(this);
        control->SetName(Name);
        control->SetParent(this);
        return control;
    }
};

// Each test gets its own configuration folder; the INI file lies in it.
class FormPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-placement-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the string's writable buffer is
        // passed.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        ::setenv("QVX_CONFIG_HOME", FRoot.c_str(), 1);
        IniName = (FRoot / "placement.ini").string();
    }

    void TearDown() override
    {
        // Pending messages are handled before the folder is removed, so no queued work writes into
        // a deleted folder.
        Application->ProcessMessages();
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    std::unique_ptr<TPlacementTestForm> NewForm()
    {
        auto form = std::make_unique<TPlacementTestForm>(nullptr);
        form->Storage->SetIniFileName(IniName);
        return form;
    }

    std::string Read(const std::string& Key, const std::string& Section = "TPlacementTestForm")
    {
        TIniFile ini(IniName);
        // The "<missing>" default tells an absent key apart from an empty value.
        return ini.ReadString(Section, Key, "<missing>");
    }

    void Write(const std::string& Key, const std::string& Value,
               const std::string& Section = "TPlacementTestForm")
    {
        TIniFile ini(IniName);
        ini.WriteString(Section, Key, Value);
    }

    std::string FileText()
    {
        std::ifstream in(IniName, std::ios::binary);
        // Reads the raw file, so the tests can check how values are quoted on disk.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path FRoot;
    std::string IniName;
};
