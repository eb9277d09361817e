// A fresh temporary directory as the working directory of each test; the previous working
// directory and the current drive come back afterwards.
#pragma once

#include "platform/dos.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivrel {

class DosTempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCwd_ = std::filesystem::current_path();
        char pattern[] = "/tmp/kivrel-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::current_path(root_);
        ResetDosState();
    }

    void TearDown() override
    {
        std::filesystem::current_path(savedCwd_);
        ResetDosState();
        std::filesystem::remove_all(root_);
    }

    // The temporary directory as an absolute DOS path, e.g. "C:\tmp\kivrel-files-abc123".
    std::string DosRoot() const
    {
        std::string dos = "C:";
        for (char c : root_.string())
            dos += c == '/' ? '\\' : c;
        return dos;
    }

    void MakeFile(const std::string& relative, const std::string& content)
    {
        std::ofstream out(root_ / relative, std::ios::binary);
        out << content;
    }

    void MakeDir(const std::string& relative)
    {
        std::filesystem::create_directories(root_ / relative);
    }

    void MakeReadOnly(const std::string& relative) { chmod((root_ / relative).c_str(), 0444); }

    std::string Contents(const std::string& relative) const
    {
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(root_ / relative);
    }

    std::filesystem::path root_;
    std::filesystem::path savedCwd_;
};

} // namespace kivrel
