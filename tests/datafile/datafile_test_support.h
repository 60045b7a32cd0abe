// Shared set-up of the reader tests: clean reader state, a quiet or an
// interactive screen, system data file texts built with the write side of
// the line conventions, and loads from a text fed to a unit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "frame/file_units.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv::test {

/// The unit the tests feed a system data file on.
constexpr int DATA_UNIT = 42;
/// The unit whose output stands for the results listing.
constexpr int LISTING_UNIT = 43;

/// A species of a built file: its name and one coefficient per column.
struct FileSpecies {
    std::string name;
    std::vector<double> coefficients;
};

/// A system data file: the head through the species lines from the write
/// side, then the phase blocks as given.
inline std::string mpi_text(const std::vector<std::pair<std::string, double>>& components,
                            const std::vector<FileSpecies>& species, int phases, const std::string& blocks,
                            int extra_constraints = 0) {
    std::vector<std::string> names;
    for (const auto& c : components) names.push_back(c.first);
    std::vector<std::string> lines = head_lines({"> test", "> test", "> test"}, " DATAFILE = test.mpi", names,
                                                phases, static_cast<int>(species.size()));
    const int comps = static_cast<int>(components.size()) - extra_constraints;
    for (const std::string& l : header_value_lines(phases, static_cast<int>(species.size()), comps, extra_constraints))
        lines.push_back(l);
    for (const auto& c : components) lines.push_back(component_line(c.first, c.second));
    lines.push_back(stoichiometry_format_line());
    for (const FileSpecies& s : species)
        for (const std::string& l : species_lines(s.name, s.coefficients)) lines.push_back(l);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text + blocks;
}

/// The block of a model-1 phase of one species with one constant (form 0).
inline std::string constant_phase(const std::string& name, int ordinal, double g) {
    return name + "\n" + phase_counts_line(1, 1, ordinal) + "\n" + phase_value_line(1) + "\n" + phase_value_line(1) +
           "\n" + phase_value_line(0) + "\n " + std::to_string(g) + "\n";
}

/// The text of the hand-written fixture NAME (tests/datafile/data).
inline std::string fixture(const std::string& name) { return read_file(std::string(KV_TEST_DATA) + "/" + name); }

/// TEXT with the first FROM replaced by TO (a failure when there is none).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/// A clean reader state: no errors, a quiet screen, no system, empty
/// model store and reader tables, the conditions as at start.
inline void clean_reader_state() {
    INIT_ERROR();
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    cs.SCREEN_OUTPUT_ON = KV_FALSE;
    cs.MODULE_NUMBER = 3;
    reset_system_definition();
    reset_model_data_store();
    reset_reader_tables();
    reset_calculation_conditions();
    datafile_state() = DATAFILE_STATE{};
    set_formula_parser(split_formula);
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { clean_reader_state(); }
    void TearDown() override {
        unit_test_hooks_clear();
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        shared_units().RESULTS_UNIT = 0;
    }
    /// Screen output on, the results listing on LISTING_UNIT, both captured.
    void interactive() {
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        shared_units().RESULTS_UNIT = LISTING_UNIT;
        unit_capture_begin(LISTING_UNIT);
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    std::string listing() { return unit_capture_end(LISTING_UNIT); }
    std::string screen() { return unit_capture_end(command_state().SCREEN_UNIT); }

    /// Feeds TEXT on DATA_UNIT as the open system data file.
    void feed(const std::string& text) {
        unit_feed_input(DATA_UNIT, text);
        datafile_state().DATAFILE_UNIT = DATA_UNIT;
    }
    /// Loads TEXT; the global error code SGMC10 leaves.
    int load(const std::string& text) {
        feed(text);
        SGMC10();
        unit_feed_end(DATA_UNIT);
        return command_state().ERROR_CODE;
    }
    /// Text of error-store entry i.
    std::string error_text(int i) { return error_store().ENTRY_TEXT(static_cast<std::size_t>(i)).trimmed_str(); }
    int error_code(int i) { return error_store().ENTRY_CODE(static_cast<std::size_t>(i)); }
};

}  // namespace kv::test
