// Tests that run in a folder of their own: a fresh empty folder is the
// current folder while they run; afterwards the old current folder comes
// back and the fresh one is removed.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/filesystem.h"

namespace kv::test {

/// A fresh empty folder in the temporary folder, named STEM and six more
/// characters, the current folder while the object lives.
class FreshFolder {
public:
    explicit FreshFolder(const std::string& stem) : old_folder_(current_folder()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) return;
        path_ = std::filesystem::canonical(tmpl);
        entered_ = change_folder(path_.string());
    }
    ~FreshFolder() {
        change_folder(old_folder_);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    /// True when the folder was made and is the current folder.
    bool entered() const { return entered_; }
    /// The fresh folder's canonical path.
    const std::filesystem::path& path() const { return path_; }
    /// The current folder before this one.
    const std::string& old_folder() const { return old_folder_; }

private:
    std::string old_folder_;
    std::filesystem::path path_;
    bool entered_ = false;
};

/// Base of the fixtures whose tests each run in a FreshFolder.
class InFreshFolder : public ::testing::Test {
protected:
    /// STEM starts the fresh folder's name in the temporary folder.
    explicit InFreshFolder(std::string stem) : stem_(std::move(stem)) {}

    /// A derived SetUp calls this first and returns when HasFatalFailure().
    void SetUp() override {
        folder_.emplace(stem_);
        ASSERT_TRUE(folder_->entered());
        dir = folder_->path();
        old_folder = folder_->old_folder();
    }
    /// A derived TearDown calls this last.
    void TearDown() override { folder_.reset(); }

    std::filesystem::path dir;  // the current folder during each test
    std::string old_folder;

private:
    std::string stem_;
    std::optional<FreshFolder> folder_;
};

}  // namespace kv::test
