// A hand-made parameter catalogue for the assessment's listings and the
// load-file writer: phases of consecutive parameters, each with its
// description, name, term, value, power and temperature range.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/parameter_mapping.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "modules/calculation/modify_command.h"

namespace kv::test {

struct CatalogueEntry {
    std::string description, name, term;
    double value = 0.0, power = 0.0, low = 298.15, high = 6000.0;
};

struct CataloguePhase {
    std::vector<CatalogueEntry> entries;
    int model = 4;
    double magnetic_factor = 0.0;
};

/// The unit the tests write on.
constexpr int CATALOGUE_UNIT = 44;

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        saved_phases_ = system_definition().NUMBER_OF_PHASES;
        parameter_additions() = PARAMETER_ADDITIONS{};
        modified_parameters() = MODIFIED_PARAMETERS{};
        reader_lists().QC_LIST_COUNT = 0;
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        system_definition().NUMBER_OF_PHASES = saved_phases_;
        tag_store().NUMBER_OF_TAGS = 0;
        tag_store().TAG_COUNT = 1;
        parameter_additions() = PARAMETER_ADDITIONS{};
        modified_parameters() = MODIFIED_PARAMETERS{};
    }

    /// The catalogue of PHASES, parameters numbered from 1 in order.
    static void catalogue(const std::vector<CataloguePhase>& phases) {
        TAGGED_PARAMETER_STORE& t = tag_store();
        int b = 0;
        for (std::size_t q = 0; q < phases.size(); ++q) {
            const std::size_t p = q + 1;
            t.TAG_FIRST(p) = b + 1;
            t.PHASE_TAG_MODEL(p) = phases[q].model;
            t.MAG_FACTOR(p) = phases[q].magnetic_factor;
            for (const CatalogueEntry& e : phases[q].entries) {
                const std::size_t i = static_cast<std::size_t>(++b);
                t.TAG_NAME(i) = e.description;
                t.TAG_FORM(i) = e.name;
                t.TAG_TERM(i) = e.term;
                t.TAG_VALUE(i) = e.value;
                t.TAG_POWER(i) = e.power;
                t.TAG_T_LOW(i) = e.low;
                t.TAG_T_HIGH(i) = e.high;
                t.TAG_SHIFT(i) = 0.0;
            }
        }
        t.NUMBER_OF_TAGS = b;
        t.TAG_COUNT = b + 1;
        system_definition().NUMBER_OF_PHASES = static_cast<int>(phases.size());
    }

    /// Starts capturing the screen and the test unit.
    static void capture() {
        unit_capture_begin(command_state().SCREEN_UNIT);
        unit_capture_begin(CATALOGUE_UNIT);
    }
    /// Ends the capture: the lines of the unit and of the screen.
    static std::pair<std::vector<std::string>, std::vector<std::string>> captured() {
        auto screen = lines_of(unit_capture_end(command_state().SCREEN_UNIT));
        auto unit = lines_of(unit_capture_end(CATALOGUE_UNIT));
        return {unit, screen};
    }

    int saved_phases_ = 0;
};

}  // namespace kv::test
