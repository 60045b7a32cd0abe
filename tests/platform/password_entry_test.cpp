/*
 * Feeds password-file text straight to the parser, so the results don't depend on the accounts of
 * the machine. One table covers which line is chosen for a uid, the other which lines are
 * rejected.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"

using namespace kv;

namespace {

struct PasswordCase {
    const char* what;
    std::string text;
    std::uint32_t uid;
    // Holds nullopt when no line should match.
    std::optional<std::string> name;
};

const std::string GOOD = "carol:x:1000:1000:Carol,,,:/home/carol:/bin/sh\n";

}  // namespace

TEST(PasswordEntry, NameOfTheFirstWellFormedLineWithTheUid) {
    // The uid is compared as a whole number: 10001 must not match 1000, nor 1000 match 100.
    // 4294968296 is 2^32 + 1000 and would become 1000 if cut to 32 bits, while 4294967295 is the
    // largest that fits.
    const PasswordCase cases[] = {
        {"one entry", GOOD, 1000, "carol"},
        {"last line without its end", "root:x:0:0:root:/root:/bin/bash", 0, "root"},
        {"empty fields allowed", "daemon::1:1:::\n", 1, "daemon"},
        {"no entry", GOOD, 1001, std::nullopt},
        {"empty file", "", 0, std::nullopt},
        {"uid a prefix of another's", "bob:x:10001:10:b:/h:/bin/sh\n" + GOOD, 1000, "carol"},
        {"another's uid a prefix of this", "eve:x:100:10:e:/h:/bin/sh\n" + GOOD, 100, "eve"},
        {"longer uid does not match its prefix", GOOD, 100, std::nullopt},
        {"first of two entries", GOOD + "dave:x:1000:1000::/home/dave:/bin/sh\n", 1000, "carol"},
        {"uid beyond 32 bits does not wrap", "big:x:4294968296:1:b:/h:/bin/sh\n", 1000, std::nullopt},
        {"largest uid", "top:x:4294967295:1:t:/h:/bin/sh\n", 4294967295u, "top"},
        {"blank lines around", "\n\n" + GOOD + "\n", 1000, "carol"},
    };
    for (const auto& c : cases) EXPECT_EQ(password_entry_name(c.text, c.uid), c.name) << c.what;
}

// A line needs exactly seven fields, a usable name, and plain decimal digits in both the uid and
// the gid, even though the gid is not part of the answer.
TEST(PasswordEntry, MalformedLinesAreSkipped) {
    // Each line would give uid 1000 if read loosely; the good entry after them is the answer.
    const char* malformed[] = {
        "six:x:1000:1000:s:/h\n",                  // one field short
        "eight:x:1000:1000:e:/h:/bin/sh:extra\n",  // one field too many
        "nouid:x::1000:n:/h:/bin/sh\n",
        "signed:x:+1000:1000:s:/h:/bin/sh\n",
        "blank:x: 1000:1000:b:/h:/bin/sh\n",
        "letters:x:10a0:1000:l:/h:/bin/sh\n",
        "hexgid:x:1000:0x3e8:h:/h:/bin/sh\n",
        ":x:1000:1000:no name:/h:/bin/sh\n",
        "#comment:x:1000:1000:c:/h:/bin/sh\n",
        "+:x:1000:1000:::\n",
        "-netgroup:x:1000:1000:::\n",
        "two words:x:1000:1000:t:/h:/bin/sh\n",
        "1000\n",
    };
    for (const char* line : malformed) {
        EXPECT_EQ(password_entry_name(line, 1000), std::nullopt) << line;
        // A bad line must not end the search either: the scan goes on to the good entry after it.
        EXPECT_EQ(password_entry_name(std::string(line) + GOOD, 1000), "carol") << line;
    }
}
