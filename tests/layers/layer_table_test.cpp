// The layer table of docs/design/README.md holds for the whole source tree: every
// "#include "folder/..."" under src/ names the file's own folder or one that
// the file's row allows, the rows allow only rows above them, and every
// folder of src/ has a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build must define this macro as the root of the source tree, since both docs/ and src/ are
// looked up below it.
const fs::path SOURCE_DIR = KV_SOURCE_DIR;

// One row of the table: a folder and the other folders its files may include. Its own folder is
// always allowed and is not listed.
struct Row {
    std::string folder;
    std::vector<std::string> may_include;
};

/// The rows between the table's two markers, bottom to top. Each row is
/// "| `folder` | what it is | `a`, `b` |" (or "none" in the last column).
std::vector<Row> read_layer_table() {
    // If the file cannot be opened, the loop reads nothing and the result is empty, which the
    // tests that need rows assert against.
    std::ifstream in(SOURCE_DIR / "docs" / "design" / "README.md");
    // Group 1 is the folder and group 2 the last column. The first cell must be a lower-case name
    // in backticks, so the heading and the dashed line under it do not match.
    const std::regex row_pattern(R"(^\| `([a-z0-9_]+)` \|[^|]*\|([^|]*)\|\s*$)");
    // Picks up only names in backticks, so a plain "none" yields an empty list.
    const std::regex name_pattern("`([a-z0-9_]+)`");
    std::vector<Row> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("<!-- layer table", 0) == 0) inside = true;
        else if (line.rfind("<!-- end of layer table", 0) == 0) inside = false;
        std::smatch m;
        // The whole line must match. A row written in another form is skipped, and its folder then
        // counts as having no row.
        if (!inside || !std::regex_match(line, m, row_pattern)) continue;
        Row row{m[1].str(), {}};
        const std::string allowed = m[2].str();
        for (std::sregex_iterator it(allowed.begin(), allowed.end(), name_pattern), end; it != end; ++it)
            row.may_include.push_back((*it)[1].str());
        rows.push_back(row);
    }
    return rows;
}

// The pointer leads into the caller's vector, so it is valid only while that vector lives
// unchanged; null means no row.
const Row* find_row(const std::vector<Row>& rows, const std::string& folder) {
    for (const Row& r : rows)
        if (r.folder == folder) return &r;
    return nullptr;
}

/// The folders directly under src/.
std::vector<std::string> source_folders() {
    std::vector<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(SOURCE_DIR / "src"))
        if (e.is_directory()) folders.push_back(e.path().filename().string());
    // A directory iterator promises no order; sorting keeps the failure messages in a stable one.
    std::sort(folders.begin(), folders.end());
    return folders;
}

bool is_source_file(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c";
}

TEST(LayerTable, RowsAllowOnlyRowsAboveThem) {
    const std::vector<Row> rows = read_layer_table();
    ASSERT_FALSE(rows.empty()) << "no layer table in docs/design/README.md";
    // Holds the folders of the rows read so far. A row may name only these, which rules out
    // cycles: if a allows b and b allows a, whichever comes first fails. A row naming itself fails
    // too, because it is inserted after its own check.
    std::set<std::string> below;
    for (const Row& r : rows) {
        EXPECT_EQ(below.count(r.folder), 0u) << "folder " << r.folder << " has two rows";
        for (const std::string& allowed : r.may_include)
            EXPECT_EQ(below.count(allowed), 1u) << r.folder << " may include " << allowed << ", which is not above it";
        below.insert(r.folder);
    }
}

// The check runs one way: a folder without a row fails, a row without a folder does not.
TEST(LayerTable, EveryFolderUnderSrcHasARow) {
    const std::vector<Row> rows = read_layer_table();
    for (const std::string& folder : source_folders())
        EXPECT_NE(find_row(rows, folder), nullptr) << "src/" << folder << " has no row in the layer table";
}

TEST(LayerTable, EveryIncludeUnderSrcIsAllowed) {
    const std::vector<Row> rows = read_layer_table();
    ASSERT_FALSE(rows.empty()) << "no layer table in docs/design/README.md";
    // Matches includes in quotes only; those in angle brackets are system or library headers and
    // have no layer.
    const std::regex include_pattern(R"(^\s*#\s*include\s*"([^"]*)\")");
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(SOURCE_DIR / "src")) {
        if (!e.is_regular_file() || !is_source_file(e.path())) continue;
        ++files;
        const std::string file = fs::relative(e.path(), SOURCE_DIR).generic_string();
        // The first part of the path below src/, so src/frame/constants.h gives "frame".
        const std::string own = fs::relative(e.path(), SOURCE_DIR / "src").begin()->string();
        // May be null for a folder without a row; such a file may then include from its own folder
        // only.
        const Row* row = find_row(rows, own);
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include_pattern)) continue;
            std::string include = m[1].str();
            if (include.rfind("../", 0) == 0) {
                // A path from the file's own folder: the public C headers of
                // include/ sit outside the layers; into src/ it is a layer include.
                const fs::path target = (e.path().parent_path() / include).lexically_normal();
                const fs::path in_include = fs::relative(target, SOURCE_DIR / "include");
                // A relative path that does not start with ".." lies inside include/, so no layer
                // rule applies.
                if (!in_include.empty() && *in_include.begin() != "..") continue;
                const fs::path in_src = fs::relative(target, SOURCE_DIR / "src");
                if (in_src.empty() || *in_src.begin() == "..") {
                    ADD_FAILURE() << file << ": #include \"" << include << "\" leaves the source tree";
                    continue;
                }
                // From here on it is handled like a plain include: "../interface/conditions.h" in
                // a file of src/frame becomes "interface/conditions.h".
                include = in_src.generic_string();
            }
            const std::size_t slash = include.find('/');
            // Even a header beside the file must be included with its folder's name, or the layer
            // could not be read from the line.
            if (slash == std::string::npos) {
                ADD_FAILURE() << file << ": #include \"" << include << "\" names no folder";
                continue;
            }
            const std::string folder = include.substr(0, slash);
            if (folder == own) continue;
            const bool allowed =
                row && std::find(row->may_include.begin(), row->may_include.end(), folder) != row->may_include.end();
            if (!allowed)
                ADD_FAILURE() << file << ": #include \"" << include << "\": " << own << " may not include " << folder;
        }
    }
    // Without this, a wrong source directory with an empty src/ would pass with nothing checked.
    EXPECT_GT(files, 0) << "no sources found under " << (SOURCE_DIR / "src");
}

}  // namespace
