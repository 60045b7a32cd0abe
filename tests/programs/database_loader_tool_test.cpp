// The loader tool kv_load_database run as a user runs it: the load file
// checked before anything is made, the counts it reports and its exit
// status, the access word of a protected database, and the answer for
// datasets already present.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "frame/binary_record.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

// Runs the loader tool as a separate process in a temporary folder and judges it by its exit
// status, its printed text and the database files it leaves there. Most tests go through the
// fixture's run(), which passes no environment entries and, by default, empty input. Tests that
// need a database first load one and then run the tool again on the same name. Where a refusal
// must write nothing, the bytes read before the run are compared with those read after it. The
// terminal test starts its second load on a pseudo-terminal instead, because a password prompt
// needs one.
const std::string TOOL = std::string(KV_BIN_DIR) + "/kv_load_database";

/// A one-range G-HSER dataset of NAME whose reference energy is VALUE.
std::string unary(const std::string& name, double value) {
    // VALUE goes in twice, on the 298.15 line and as the single coefficient. std::to_string gives
    // six decimals, so 1.5 is written as 1.500000.
    return name + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 " + std::to_string(value) + " 1 TEST\n 1\n " +
           std::to_string(value) + "\n 3000.0\n 0\n";
}
// Two different substances, so a first load into a new database meets no duplicate.
const std::string TWO = unary("Cu<C>", 1.5) + unary("Ni<C>", 2.5);

class LoaderTool : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args, const std::string& input = "") {
        return run_program(TOOL, args, dir_.path(), {}, input);
    }
    fs::path at(const std::string& name) const { return dir_.path() / name; }
    void write(const std::string& name, const std::string& text) { write_file(at(name), text); }
    std::string read(const std::string& name) const { return read_file(at(name)); }

    TempFolder dir_;
};

TEST_F(LoaderTool, AMissingLoadFileCreatesNothing) {
    const RunResult r = run({"missing.loa", "steel"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("missing.loa"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(at("steel.inxx")));
    EXPECT_FALSE(fs::exists(at("steel.dbsx")));
    // A folder is no load file either.
    fs::create_directories(at("folder.loa"));
    // The database name is the one used above; it is still free because the first run must have
    // made no file.
    EXPECT_NE(run({"folder.loa", "steel"}).status, 0);
    EXPECT_FALSE(fs::exists(at("steel.inxx")));
}

TEST_F(LoaderTool, SaysHowManyDatasetsLoadedAndFailsWhenNone) {
    write("none.loa", "; a comment and no dataset\n");
    // A file that can be read but holds no dataset still counts as a failure, with both counts at
    // zero.
    RunResult r = run({"none.loa", "empty"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("datasets loaded: 0, refused: 0"), std::string::npos) << r.out;

    // The dataset to be refused stands between two good ones, so a count of 2 loaded shows that
    // the load goes on after a refusal.
    write("mixed.loa", unary("Cu<C>", 1.5) + unary("Fe$<C>", 2.5) + unary("Ni<C>", 3.5));
    r = run({"mixed.loa", "mixed"});
    EXPECT_NE(r.status, 0);  // a refused dataset
    EXPECT_NE(r.out.find("datasets loaded: 2, refused: 1"), std::string::npos) << r.out;

    write("two.loa", TWO);
    r = run({"two.loa", "two"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("datasets loaded: 2, refused: 0"), std::string::npos) << r.out;
}

TEST_F(LoaderTool, TheShippedToolIgnoresTheFaultVariableOfTheCrashTests) {
    write("two.loa", TWO);
    // In the crash tests' build, stop:1 kills the tool before its first file change. Here status 0
    // and two loaded datasets show that the variable had no effect.
    for (const char* fault : {"stop:1", "tear:2", "fail:1"}) {
        SCOPED_TRACE(fault);
        // Without removing the last round's database, Cu and Ni would be duplicates with no answer
        // given, and the load would be refused whatever the fault. In the first round there is
        // nothing to remove, which fs::remove accepts.
        fs::remove(at("two.inxx"));
        fs::remove(at("two.dbsx"));
        const RunResult r = run_program(TOOL, {"two.loa", "two"}, dir_.path(), {{"KV_TEST_FILE_FAULT", fault}}, "");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("datasets loaded: 2, refused: 0"), std::string::npos) << r.out;
    }
}

TEST_F(LoaderTool, DuplicatesTakeThePresetAnswerAndWithoutOneAreRefused) {
    write("two.loa", TWO);
    ASSERT_EQ(run({"two.loa", "db"}).status, 0);
    const std::string data_once = read("db.dbsx");

    // No answer and no terminal: refused, nothing asked, nothing written.
    RunResult r = run({"two.loa", "db"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("datasets loaded: 0, refused: 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--duplicates=keep"), std::string::npos) << r.out;
    // The next three checks look for pieces of interactive questions, none of which may appear
    // when nobody can answer.
    EXPECT_EQ(r.out.find("OPTION ="), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("APPEND"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("TERMINATION"), std::string::npos) << r.out;
    EXPECT_EQ(read("db.dbsx"), data_once);

    r = run({"--duplicates=keep", "two.loa", "db"});
    EXPECT_NE(r.status, 0);  // none loaded
    // Kept datasets have a count of their own and are not refusals, yet the status is still a
    // failure because nothing was loaded.
    EXPECT_NE(r.out.find("datasets loaded: 0, refused: 0, kept (already present): 2"), std::string::npos) << r.out;
    EXPECT_EQ(read("db.dbsx"), data_once);

    // The option is also taken as two arguments, with the answer after a space.
    r = run({"--duplicates", "replace", "two.loa", "db"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("datasets loaded: 2, refused: 0"), std::string::npos) << r.out;
    // Replacing makes the data file longer, so the new values do not simply overwrite the old ones
    // in place.
    EXPECT_GT(read("db.dbsx").size(), data_once.size());

    EXPECT_EQ(run({"--duplicates=maybe", "two.loa", "db"}).status, 2);
}

// A command line the tool does not understand ends with status 2 and a line
// naming the argument it rejects and what it takes instead; nothing is made.
TEST_F(LoaderTool, ARejectedArgumentIsNamedWithWhatIsAllowed) {
    write("two.loa", TWO);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    // Each row pairs a command line with pieces of text that must all be in the output. The
    // separate form "--duplicates maybe" is reported in the joined form, --duplicates=maybe.
    const Case cases[] = {
        {{"--duplicates=maybe", "two.loa", "db"},
         {"--duplicates=maybe: \"maybe\" is no answer", "--duplicates=keep", "--duplicates=replace",
          "no --duplicates (asked at a terminal"}},
        {{"--duplicates", "maybe", "two.loa", "db"}, {"--duplicates=maybe: \"maybe\" is no answer"}},
        {{"two.loa", "db", "--duplicates"}, {"--duplicates: no answer given", "--duplicates=keep"}},
        {{"--duplicate=keep", "two.loa", "db"}, {"--duplicate=keep: no such option", "--duplicates=keep|replace"}},
        {{"--access-word-file=", "two.loa", "db"}, {"--access-word-file=: the option names no file"}},
        {{"two.loa"}, {"1 operands given; LOAD_FILE and NAME are needed"}},
        {{"two.loa", "db", "title", "more"}, {"4 operands given"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        for (const std::string& text : c.said) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        EXPECT_NE(r.out.find("usage: kv_load_database"), std::string::npos) << r.out;
        // Checked after every case, since the cases share one folder and a database made by one
        // would otherwise be carried into the next.
        EXPECT_FALSE(fs::exists(at("db.inxx")));
    }
}

TEST_F(LoaderTool, AProtectedDatabaseTakesItsAccessWordFromAFile) {
    const std::string word = "Hidden-Word-42";
    // The file ends with a newline that is not part of the word; the later searches of the output
    // use the word alone.
    write("word.txt", word + "\n");
    write("two.loa", unary("Cu<C>", 1.5));
    // A new database is made with the word of the file.
    RunResult r = run({"--access-word-file=word.txt", "two.loa", "locked"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find(word), std::string::npos) << r.out;
    // Both files are kept, because a refused load could change the index as well as the data.
    const std::string index_once = read("locked.inxx"), data_once = read("locked.dbsx");

    // No word and no terminal: refused with a clear message, nothing written.
    write("more.loa", unary("Ni<C>", 2.5));
    r = run({"more.loa", "locked"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("--access-word-file"), std::string::npos) << r.out;
    EXPECT_EQ(read("locked.inxx"), index_once);
    EXPECT_EQ(read("locked.dbsx"), data_once);

    // A wrong word is refused; the right one loads.
    write("wrong.txt", "not-the-word\n");
    r = run({"--access-word-file", "wrong.txt", "more.loa", "locked"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(read("locked.dbsx"), data_once);
    r = run({"--access-word-file=word.txt", "more.loa", "locked"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("datasets loaded: 1, refused: 0"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(word), std::string::npos) << r.out;

    // A word file that cannot be read.
    EXPECT_NE(run({"--access-word-file=absent.txt", "more.loa", "locked"}).status, 0);
}

TEST_F(LoaderTool, AtATerminalTheAccessWordIsAskedWithoutEcho) {
    const std::string word = "Typed-Word-7";
    write("word.txt", word + "\n");
    write("one.loa", unary("Cu<C>", 1.5));
    // The word comes from a file here, so that only the second load has to ask for it.
    ASSERT_EQ(run({"--access-word-file=word.txt", "one.loa", "locked"}).status, 0);
    write("more.loa", unary("Ni<C>", 2.5));

    int master = -1;
    // The child gets the new terminal as its standard input, output and error, while the parent
    // reads and types through master.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child leaves by _exit so that it never returns into the test runner it was forked
        // from. A failed chdir or execl gives 127, which the status check below reports.
        if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
        ::execl(TOOL.c_str(), TOOL.c_str(), "more.loa", "locked", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Everything the tool writes on the terminal, until it ends; the word is
    // typed once the prompt is shown and the terminal's echo is off.
    std::string screen;
    // The prompt stays in screen once read, so without this flag the word would be typed again on
    // each turn.
    bool typed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // The wait is only 50 ms, so the echo setting is looked at again even when no new output
        // comes, as when the prompt is printed before echo goes off.
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;  // the tool has ended (EIO)
            screen.append(buf, static_cast<std::size_t>(n));
        }
        termios t{};
        // Typing while echo is still on would make the terminal itself show the word, and the
        // check on screen would fail through the test's own haste.
        if (!typed && screen.find("PASSWORD =") != std::string::npos && ::tcgetattr(master, &t) == 0 &&
            (t.c_lflag & ECHO) == 0) {
            const std::string line = word + "\n";
            ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            typed = true;
        }
    }
    int status = 0;
    // A tool still waiting for input would block waitpid for ever. Once killed it has not exited
    // normally, so the status check fails.
    if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(typed) << screen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    EXPECT_EQ(screen.find(word), std::string::npos) << screen;
    EXPECT_NE(screen.find("datasets loaded: 1, refused: 0"), std::string::npos) << screen;
}

TEST_F(LoaderTool, ADamagedDatabaseIsRefusedAndLeftAsItWas) {
    write("one.loa", unary("Cu<C>", 1.5));
    ASSERT_EQ(run({"one.loa", "hurt"}).status, 0);
    // Record 1 of the data file claims the largest last record.
    std::string data = read("hurt.dbsx");
    // Only bytes 4 to 7 are overwritten, with 2147483647; the file keeps its length and all its
    // other bytes.
    kv::pack_int32(reinterpret_cast<unsigned char*>(data.data()) + 4, std::numeric_limits<std::int32_t>::max());
    write("hurt.dbsx", data);
    write("two.loa", unary("Ni<C>", 2.5));
    const RunResult r = run({"two.loa", "hurt"});
    EXPECT_NE(r.status, 0);
    // The comparison is with the damaged bytes, so the refused run may neither repair the file nor
    // add to it.
    EXPECT_EQ(read("hurt.dbsx"), data);
}

}  // namespace
