// Every code the sources record in the error store has its text in the
// shipped message table: the codes are collected from the sources (the
// calls of SET_ERROR and SET_WARNING with a literal or a named code, the
// tables of named codes, and the stage-1-plus form, 10 above, of every
// stage-2 code), and the texts from the menu files as the loader reads
// them. A code recorded by a calculation must stand in the base file,
// which the library and every module load; a named code of another kind
// may stand in a module's file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

fs::path source_root() {
    const std::string data = KV_TEST_DATA;
    return fs::path(data.substr(0, data.rfind("/tests/")));
}

/// The codes of the messages of one menu file.
std::set<int> message_codes(const fs::path& file) {
    const std::vector<std::string> lines = test::lines_of(test::read_file(file));
    const int number = std::stoi(file.filename().string().substr(4));
    std::size_t i = number <= 3 || number == 99 ? 1 : 0;
    const auto first_integer = [&](std::size_t at) { return std::stol(lines.at(at)); };
    const long menus = first_integer(i++);
    for (long m = 0; m < menus; ++m) {
        ++i;
        std::istringstream counts(lines.at(i++));
        long k = 0, s = 0, n = 0;
        counts >> k >> s >> n;
        i += static_cast<std::size_t>(k + s + n);
    }
    std::set<int> codes;
    const long messages = first_integer(i++);
    for (long k = 0; k < messages; ++k) codes.insert(std::stoi(lines.at(i++).substr(0, 4)));
    return codes;
}

struct SourceCodes {
    std::map<int, std::string> recorded;  // code -> where it is recorded
    std::map<int, std::string> named;     // code -> its name in a table of codes
};

SourceCodes source_codes() {
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(source_root() / "src")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        texts.push_back(test::read_file(e.path()));
        names.push_back(e.path().lexically_relative(source_root()).string());
    }
    std::map<std::string, int> value;
    const std::regex constant(R"(constexpr\s+(?:std::)?(?:int|int32_t)\s+([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\s*;)");
    for (const std::string& t : texts)
        for (std::sregex_iterator m(t.begin(), t.end(), constant), end; m != end; ++m)
            value[(*m)[1].str()] = std::stoi((*m)[2].str());
    SourceCodes c;
    // A literal, a name, a name plus a literal; both ends of a "? :".
    const std::regex call(R"(SET_(?:ERROR|WARNING)\(\s*([^,()]+),)");
    const std::regex term(R"(^\s*(?:[a-z_]+::)*([A-Z][A-Z0-9_]*|\d+)\s*(?:\+\s*(\d+))?\s*$)");
    for (std::size_t f = 0; f < texts.size(); ++f)
        for (std::sregex_iterator m(texts[f].begin(), texts[f].end(), call), end; m != end; ++m) {
            std::string argument = (*m)[1].str();
            std::vector<std::string> forms;
            if (const auto q = argument.find('?'); q != std::string::npos) {
                const auto colon = argument.find(':', q);
                forms = {argument.substr(q + 1, colon - q - 1), argument.substr(colon + 1)};
            } else {
                forms = {argument};
            }
            for (const std::string& form : forms) {
                std::smatch t;
                if (!std::regex_match(form, t, term)) continue;
                const std::string head = t[1].str();
                int code = 0;
                if (std::isdigit(static_cast<unsigned char>(head[0]))) code = std::stoi(head);
                else if (value.count(head)) code = value[head];
                else continue;  // a variable: its values come from the tables
                if (t[2].matched) code += std::stoi(t[2].str());
                c.recorded.emplace(code, names[f]);
            }
        }
    // The tables of named codes.
    for (const auto& [name, code] : value) {
        if (!name.ends_with("_CODE") || code < 100 || code > 9999) continue;
        c.named.emplace(code, name);
        if (name.starts_with("S2_")) c.recorded.emplace(code + 10, name + " + 10 (stage 1 plus)");
    }
    return c;
}

TEST(MessageCodes, EveryRecordedCodeHasItsTextInTheMessageTable) {
    const fs::path prefix = source_root() / "data" / "prefix";
    const std::set<int> base = message_codes(prefix / "menu01");
    std::set<int> any = base;
    for (const auto& e : fs::directory_iterator(prefix)) {
        const std::string name = e.path().filename().string();
        if (name.size() == 6 && name.starts_with("menu")) {
            const std::set<int> codes = message_codes(e.path());
            any.insert(codes.begin(), codes.end());
        }
    }
    const SourceCodes c = source_codes();
    ASSERT_GT(c.recorded.size(), 60u);
    // Codes that runs were seen to report without a text: among them those
    // the model routines record from the tables of their term records (101
    // to 103, the interactions outside their range) and the loader from the
    // trailer of a system data file (301 to 309), passed on as values.
    for (const int code : {101, 102, 103, 116, 117, 145, 149, 155, 156, 164, 169, 301, 302, 303, 304, 305, 306, 309, 8010})
        EXPECT_TRUE(base.count(code)) << code;
    for (const int code : {117, 145, 169, 179}) EXPECT_TRUE(c.recorded.count(code) || c.named.count(code)) << code;
    for (const auto& [code, where] : c.recorded)
        EXPECT_TRUE(base.count(code)) << code << " (" << where << ") has no text in menu01";
    for (const auto& [code, name] : c.named)
        EXPECT_TRUE(any.count(code)) << code << " (" << name << ") has no text in any menu file";
}

}  // namespace
}  // namespace kv
