// Base of the fixtures whose tests run in a folder of their own: a fresh
// empty folder is the current folder during each test; afterwards the old
// current folder comes back and the fresh one is removed.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/filesystem.h"

namespace kv::test {

class InFreshFolder : public ::testing::Test {
protected:
    /// STEM starts the fresh folder's name in the temporary folder.
    explicit InFreshFolder(std::string stem) : stem_(std::move(stem)) {}

    /// A derived SetUp calls this first and returns when HasFatalFailure().
    void SetUp() override {
        old_folder = current_folder();
        std::string tmpl = (std::filesystem::temp_directory_path() / (stem_ + "XXXXXX")).string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = std::filesystem::canonical(tmpl);
        ASSERT_TRUE(change_folder(dir.string()));
    }
    /// A derived TearDown calls this last.
    void TearDown() override {
        change_folder(old_folder);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;  // the current folder during each test
    std::string old_folder;

private:
    std::string stem_;
};

}  // namespace kv::test
