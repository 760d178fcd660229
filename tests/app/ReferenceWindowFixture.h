#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "app/ContentStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

// Sample content stores in a folder of the test's own: a "qvx.conf" with a test passphrase and stores
// enciphered by the cryptini tool. The reference windows read them while the object lives.
class TSampleContent {
public:
    static constexpr const char* Passphrase = "zkusebni-heslo";

    explicit TSampleContent(std::filesystem::path Folder) : FFolder(std::move(Folder))
    {
        std::filesystem::create_directories(FFolder);
        SetContentFolder(FFolder.string());
        WriteFile("qvx.conf", std::string("[Content]\r\nPassphrase=") + Passphrase + "\r\n");
    }
    ~TSampleContent() { SetContentFolder(""); }
    TSampleContent(const TSampleContent&) = delete;
    TSampleContent& operator=(const TSampleContent&) = delete;

    std::string PathOf(const std::string& Name) const { return (FFolder / Name).string(); }

    void WriteFile(const std::string& Name, const std::string& Bytes) const
    {
        std::ofstream out(PathOf(Name), std::ios::binary | std::ios::trunc);
        out << Bytes;
    }

    // Lines of plain INI text (code page 1250) enciphered into the store Name by the tool.
    void MakeStore(const std::string& Name, const std::vector<std::string>& Lines,
                   const std::string& StorePassphrase = Passphrase) const
    {
        std::string plain;
        for (const std::string& line : Lines)
            plain += line + "\r\n";
        const std::string plainName = PathOf("plain.txt");
        WriteFile("plain.txt", plain);
        const std::string command = std::string("'") + QVX_CRYPTINI + "' --encipher --passphrase '" +
                                    StorePassphrase + "' '" + plainName + "' '" + PathOf(Name) + "'";
        const int status = std::system(command.c_str());
        std::filesystem::remove(plainName);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }

private:
    std::filesystem::path FFolder;
};

// The reference windows over sample content stores, with a configuration folder for the windows'
// stored settings.
class ReferenceWindowTest : public testing::Test {
protected:
    static constexpr const char* Passphrase = TSampleContent::Passphrase;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-reference-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        std::filesystem::create_directories(FRoot / "config");
        ::setenv("QVX_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        Content = std::make_unique<TSampleContent>(FRoot / "content");
    }

    void TearDown() override
    {
        Application->ProcessMessages();
        Content.reset();
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    void WriteFile(const std::string& Name, const std::string& Bytes) const
    {
        Content->WriteFile(Name, Bytes);
    }
    void MakeStore(const std::string& Name, const std::vector<std::string>& Lines,
                   const std::string& StorePassphrase = Passphrase) const
    {
        Content->MakeStore(Name, Lines, StorePassphrase);
    }

    // The window as it shows, saved beside the test program for a look. No button is cut off at
    // the edge of the control it sits on.
    static QImage Screenshot(TCustomForm& Form, const std::string& FileName)
    {
        Application->ProcessMessages();
        for (int32_t i = 0; i < Form.ComponentCount(); ++i)
            if (auto* button = dynamic_cast<TButton*>(Form.Components(i)); button && button->Parent())
                EXPECT_LE(button->Left() + button->Width(), button->Parent()->ClientWidth())
                    << button->Name();
        const QImage shot = Form.TopLevelWidget()->grab().toImage();
        shot.save(QString::fromStdString(std::string(QVX_TEST_BINARY_DIR) + "/" + FileName));
        return shot;
    }

    std::filesystem::path FRoot;
    std::unique_ptr<TSampleContent> Content;
};
