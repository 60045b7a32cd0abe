// A failed read of a system data file leaves every table of the loaded
// system as it was, bit for bit: the model data store (the spaces of the
// models the system uses and of those it does not), the system
// definition and the reader tables, whatever model the refused file
// reached and wherever it was cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datafile_test_support.h"

using namespace kv;

namespace {

/// A byte copy of a table.
template <typename T>
std::vector<unsigned char> bytes_of(const T& table) {
    std::vector<unsigned char> b(sizeof(T));
    std::memcpy(b.data(), &table, sizeof(T));
    return b;
}

/// What the system definition holds for the species, phases and
/// components of its counts, as text (every number to the bit).
std::string definition_values() {
    const SYSTEM_DEFINITION& sd = system_definition();
    std::string v;
    auto num = [&](double x) {
        char b[32];
        std::snprintf(b, sizeof b, "%a ", x);
        v += b;
    };
    v += std::to_string(sd.NUMBER_OF_COMPONENTS) + " " + std::to_string(sd.NUMBER_OF_PHASES) + " " +
         std::to_string(sd.NUMBER_OF_SPECIES) + " " + std::to_string(sd.NUMBER_OF_COLUMNS) + "\n";
    for (std::size_t c = 1; c <= static_cast<std::size_t>(sd.NUMBER_OF_COMPONENTS); ++c) {
        v += sd.COMPONENT_NAME(c).str() + " ";
        num(sd.COMPONENT_AMOUNT[c]);
        num(sd.COMPONENT_MOLAR_MASS(c));
    }
    for (std::size_t s = 1; s <= static_cast<std::size_t>(sd.NUMBER_OF_SPECIES); ++s) {
        v += "\n" + sd.SPECIES_NAME(s).str() + " " + std::to_string(sd.SPECIES_CLASS(s)) + " ";
        num(sd.SPECIES_T_LOW(s));
        num(sd.SPECIES_T_HIGH(s));
        for (std::size_t c = 1; c <= static_cast<std::size_t>(sd.NUMBER_OF_COLUMNS); ++c) num(sd.STOICHIOMETRY(s, c));
    }
    for (std::size_t p = 1; p <= static_cast<std::size_t>(sd.NUMBER_OF_PHASES); ++p)
        v += "\n" + sd.PHASE_NAME(p).str() + " " + std::to_string(sd.PHASE_MODEL_NUMBER(p)) + " " +
             std::to_string(sd.PHASE_MODEL_ORDINAL(p)) + " " + std::to_string(sd.PHASE_SPECIES_COUNT(p)) + " " +
             std::to_string(sd.PHASE_FIRST_SPECIES(p)) + " " + std::to_string(sd.PHASE_CLASS(p)) + " " +
             std::to_string(sd.PHASE_DATA_FORMAT_TYPE(p));
    return v;
}

/// The tables a load replaces, as they stand.
struct Tables {
    std::vector<unsigned char> models = bytes_of(model_data_store());
    std::string system = definition_values();
    std::vector<unsigned char> lists = bytes_of(reader_lists());
    int tag_count = tag_store().TAG_COUNT, tags = tag_store().NUMBER_OF_TAGS;
    int entries = unary_register().UNARY_ENTRY_COUNT, groups = unary_register().UNARY_GROUP_COUNT;
    std::vector<std::string> entry_names, entry_sources;
    Tables() {
        for (int k = 1; k <= entries; ++k) {
            entry_names.push_back(unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(k)).str());
            entry_sources.push_back(unary_register().UNARY_ENTRY_SOURCE(static_cast<std::size_t>(k)).str());
        }
    }
};

/// The first byte where A and B differ (-1: none).
long first_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

void expect_same(const Tables& before, const Tables& after) {
    EXPECT_EQ(first_difference(before.models, after.models), -1) << "model data store";
    EXPECT_EQ(before.system, after.system);
    EXPECT_EQ(first_difference(before.lists, after.lists), -1) << "reader lists";
    EXPECT_EQ(before.tag_count, after.tag_count);
    EXPECT_EQ(before.tags, after.tags);
    EXPECT_EQ(before.groups, after.groups);
    EXPECT_EQ(before.entry_names, after.entry_names);
    EXPECT_EQ(before.entry_sources, after.entry_sources);
}

/// TEXT with its lines from FRACTION of them on left out.
std::string cut_at(const std::string& text, double fraction) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    const auto keep = static_cast<std::size_t>(fraction * static_cast<double>(lines));
    std::size_t at = 0;
    for (std::size_t n = 0; n < keep; ++n) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

std::string under_tests(const std::string& path) { return test::read_file(std::string(KV_TEST_DATA) + "/../../" + path); }

class FailedRead : public test::ReaderTest {
protected:
    int load(const std::string& text) {
        unit_feed_input(test::DATA_UNIT, text);
        datafile_state().DATAFILE_UNIT = test::DATA_UNIT;
        SGMC10();
        unit_feed_end(test::DATA_UNIT);
        return command_state().ERROR_CODE;
    }
};

// After the Cr-Fe-Nb system (sublattice, Redlich-Kister and magnetic
// phases), files of other models and the same file, each cut inside its
// head, its phases and the parameters of its last phases, are refused and
// leave the tables exactly as they were.
TEST_F(FailedRead, ACutFileLeavesTheLargerSystemAsItWas) {
    const std::string larger = under_tests("minimiser/data/crfenb.mpi");
    const char* others[] = {
        "minimiser/data/crfenb.mpi",       "datafile/data/pure_phases.mpi",   "datafile/data/gas_and_aqueous.mpi",
        "datafile/data/pitzer_aqueous.mpi", "datafile/data/sulphide_liquid.mpi", "datafile/data/slag_cells.mpi",
        "datafile/data/size_weighted.mpi",  "datafile/data/variable_site.mpi", "datafile/data/solution_families.mpi",
        "models/data/quasichemical.mpi",    "models/data/chemical_ordering.mpi", "datafile/data/pressure_pitzer.mpi",
    };
    ASSERT_EQ(load(larger), 0);
    const Tables before;
    ASSERT_GT(system_definition().NUMBER_OF_PHASES, 4);
    for (const char* other : others) {
        const std::string text = under_tests(other);
        for (double fraction : {0.05, 0.3, 0.55, 0.8, 0.97}) {
            SCOPED_TRACE(std::string(other) + " cut at " + std::to_string(fraction));
            INIT_ERROR();
            ASSERT_EQ(load(cut_at(text, fraction)), 1);
            expect_same(before, Tables{});
        }
    }
    // The system kept is the one a good read leaves: it reads again to the same tables.
    ASSERT_EQ(load(larger), 0);
    expect_same(before, Tables{});
}

// With no system loaded, a refused file leaves the tables empty, as a
// fresh process has them, however far it was read.
TEST_F(FailedRead, WithNoSystemLoadedARefusedFileLeavesNone) {
    const Tables empty;
    for (const char* other : {"minimiser/data/crfenb.mpi", "datafile/data/pitzer_aqueous.mpi"}) {
        SCOPED_TRACE(other);
        ASSERT_EQ(load(cut_at(under_tests(other), 0.9)), 1);
        EXPECT_EQ(system_definition().NUMBER_OF_PHASES, 0);
        EXPECT_EQ(first_difference(empty.models, Tables{}.models), -1);
    }
}

}  // namespace
