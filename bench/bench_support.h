// What the benchmark programs share: loading a system data file of the test
// fixtures as the load command does, with the screen quiet.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "database/text_parser.h"
#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/unit_io.h"

namespace kv::bench {

/// Loads FILE (a path under tests/); true when the load succeeded.
inline bool load_fixture(const std::string& file) {
    constexpr int UNIT = 42;
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    set_formula_parser(split_formula);
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/" + file);
    std::stringstream text;
    text << in.rdbuf();
    unit_feed_input(UNIT, text.str());
    datafile_state().DATAFILE_UNIT = UNIT;
    SGMC10();
    unit_feed_end(UNIT);
    return command_state().ERROR_CODE == 0;
}

}  // namespace kv::bench
