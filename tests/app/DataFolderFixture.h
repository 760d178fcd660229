/*
 * Gives each test a private temporary root with data and config subfolders, points the two
 * environment variables at them, and requires SettleDataFolder to succeed before the test body
 * runs. TearDown gives the owner full permissions on the root again before removing it, so a test
 * that made the root unreadable still cleans up; it also clears DataFolder. The static helpers
 * write, read and list files for the tests' checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Startup.h"

// Each test gets its own per-user data folder (QVX_DATA_HOME) and configuration folder
// (QVX_CONFIG_HOME); DataFolder points into it, and everything is removed afterwards.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvx-app-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the created folder's
        // path; the ASSERT ends SetUp if creation failed.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        std::filesystem::create_directories(FRoot / "data");
        std::filesystem::create_directories(FRoot / "config");
        ::setenv("QVX_DATA_HOME", (FRoot / "data").c_str(), 1);
        ::setenv("QVX_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        // Both variables are set before this call, so it works with this test's folders.
        ASSERT_TRUE(SettleDataFolder());
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Only the root entry gets owner permissions back. The error_code overloads keep a failed
        // cleanup from throwing inside TearDown.
        std::filesystem::permissions(FRoot, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FRoot, ignored);
        DataFolder.clear();
    }

    // DataFolder with QVX_data and Temp made.
    void MakeDatabaseFolders()
    {
        std::filesystem::create_directories(DataFolder + "/QVX_data");
        std::filesystem::create_directories(DataFolder + "/Temp");
    }

    static void WriteBytes(const std::string& FileName, const std::string& Bytes)
    {
        // binary and trunc leave the file holding exactly Bytes, whatever it held before.
        std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
        out << Bytes;
    }

    static std::string ReadBytes(const std::string& FileName)
    {
        std::ifstream in(FileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static bool Exists(const std::string& FileName) { return std::filesystem::exists(FileName); }

    // The names in a folder, sorted (hidden ones included).
    static std::vector<std::string> FolderNames(const std::string& Folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before tests compare
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path FRoot;
};
