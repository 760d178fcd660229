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
#include "platform/ui/Form.h"

// The reference windows over sample content stores of the test's own: a content folder with a
// "qvx.conf" of a test passphrase, stores enciphered by the cryptini tool, and a configuration folder
// for the windows' stored settings.
class ReferenceWindowTest : public testing::Test {
protected:
    static constexpr const char* Passphrase = "zkusebni-heslo";

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-reference-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        std::filesystem::create_directories(FRoot / "content");
        std::filesystem::create_directories(FRoot / "config");
        ::setenv("QVX_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        SetContentFolder((FRoot / "content").string());
        WriteFile("qvx.conf", std::string("[Content]\r\nPassphrase=") + Passphrase + "\r\n");
    }

    void TearDown() override
    {
        Application->ProcessMessages();
        SetContentFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }

    std::string ContentPath(const std::string& Name) const { return (FRoot / "content" / Name).string(); }

    void WriteFile(const std::string& Name, const std::string& Bytes) const
    {
        std::ofstream out(ContentPath(Name), std::ios::binary | std::ios::trunc);
        out << Bytes;
    }

    // Lines of plain INI text (code page 1250) enciphered into the content store Name by the tool.
    void MakeStore(const std::string& Name, const std::vector<std::string>& Lines,
                   const std::string& StorePassphrase = Passphrase) const
    {
        std::string plain;
        for (const std::string& line : Lines)
            plain += line + "\r\n";
        const std::string plainName = (FRoot / "plain.ini").string();
        {
            std::ofstream out(plainName, std::ios::binary | std::ios::trunc);
            out << plain;
        }
        const std::string command = std::string("'") + QVX_CRYPTINI + "' --encipher --passphrase '" +
                                    StorePassphrase + "' '" + plainName + "' '" + ContentPath(Name) + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }

    // The window as it shows, saved beside the test program for a look.
    static QImage Screenshot(TCustomForm& Form, const std::string& FileName)
    {
        Application->ProcessMessages();
        const QImage shot = Form.TopLevelWidget()->grab().toImage();
        shot.save(QString::fromStdString(std::string(QVX_TEST_BINARY_DIR) + "/" + FileName));
        return shot;
    }

    std::filesystem::path FRoot;
};
