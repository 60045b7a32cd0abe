#include "mapping/applications/database_conversion.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "database/conversion_utilities.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "modules/calculation/module_state.h"

namespace kv {

namespace {

void screen(const std::string& line) { unit_write_line(SCREEN, line); }

/// The utility number, asked until a number is typed when the variable is
/// not set; false at the end of the input.
bool utility_number(double& number) {
    number = GETNUM("UTILITY_NUMBER");
    if (!is_true(UNDEFINED(number))) return true;
    screen("The following utilities are available");
    screen("1  Conversion of cp data to g format");
    screen("2  Substance Database conversion");
    screen("3  Solution Database conversion");
    screen("4  Load file to tdb file conversion");
    for (;;) {
        screen("");
        screen("Which utility do you require ?");
        std::string reply;
        if (unit_read_line(KEYBOARD, reply) != 0) return false;
        if (read_list(std::string_view(reply), {number}).status == READ_OK && std::isfinite(number)) break;
    }
    PUTNUM("UTILITY_NUMBER", number);
    return true;
}

/// The file name of variable NAME, asked with QUESTION when "undefined";
/// none when the name typed does not fit the variable (refused, never cut
/// into the name of another file).
std::optional<std::string> file_name(const char* name, const char* question) {
    const std::string value(trim_right(GETCHR(name).view()));
    if (value != "undefined") return value;
    unit_write_text(SCREEN, question);
    std::string reply;
    if (unit_read_line(KEYBOARD, reply) != 0) reply.clear();
    const std::size_t first = reply.find_first_not_of(' ');
    reply = first == std::string::npos ? std::string() : std::string(trim_right(reply.substr(first)));
    if (!text_fits_variable(name, reply)) return std::nullopt;
    PUTCHR(name, reply);
    return reply;
}

/// Utilities 1 and 2: one routine from the input to the output, which is
/// never the input itself nor one of IN_USE.
void convert(const std::string& input, const std::string& output, const std::vector<FileInUse>& in_use,
             void (*routine)(int, int)) {
    int in = 0;
    if (KALVOR_FXOPEN(in, input, "SOR")) {
        screen("Input file cannot be opened");
        return;
    }
    std::vector<FileInUse> kept = in_use;
    kept.push_back({input, "THE INPUT OF THIS CONVERSION"});
    const int out = open_new_output(output, kept);
    if (out == 0) {
        FILE_CLOSE(in);
        return;
    }
    routine(in, out);
    FILE_CLOSE(in);
    close_new_output(out, true);
}

}  // namespace

void ITR3() {
    double number = 0.0;
    if (!utility_number(number)) return;
    const double rounded = std::round(number);
    const int utility = rounded >= 1.0 && rounded <= 4.0 ? static_cast<int>(rounded) : 0;
    if (utility == 0) {
        std::string text;
        if (std::fabs(rounded) < 1e9) text = std::to_string(static_cast<long long>(rounded));
        else append_list_real(text, rounded);
        screen(" There is no utility " + text);
        return;
    }
    const std::optional<std::string> in = file_name("INPUT_FILE", "Enter name of input file ? ");
    if (!in) return;
    const std::optional<std::string> out = file_name("OUTPUT_FILE", "Enter name of output file ?");
    if (!out) return;
    const std::string& input = *in;
    const std::string& output = *out;
    // The module's system data file is not written over either.
    const std::vector<FileInUse> in_use = {{module_state().SECOND_FILE_NAME.view(), "THE SYSTEM DATA FILE"}};
    const auto report = [](FileConversion c) {
        switch (c) {
            case FileConversion::INPUT_NOT_OPENED: screen("Input file cannot be opened"); break;
            case FileConversion::CHECK_FAULTS: screen("Errors were detected during checking"); break;
            case FileConversion::CONVERSION_FAULTS: screen("Errors were detected during conversion"); break;
            default: break;
        }
    };
    switch (utility) {
        case 1: convert(input, output, in_use, KV_CPTOG); break;
        case 2: convert(input, output, in_use, RDSDBN); break;
        case 3: report(tdb_file_to_load_file(input, output, nullptr, false, in_use)); break;
        default: report(load_file_to_tdb_file(input, output, in_use)); break;
    }
}

}  // namespace kv
