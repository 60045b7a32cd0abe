// The commands of the tables module's main menu: the sub-menus that edit a
// work copy of the module state and store it on their accept entry, the
// status listing and "go". Each sub-menu is read with its PROMPT (the text
// of the main-menu entry that opened it); an answer of the wrong kind shows
// 3020 (an entry expected), 3022 (a number) or 3024 (a text) and the
// question is asked again; a menu that is not loaded shows 2630.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Balancing option (menu 5: entry k gives option k - 1) and the substance
/// whose coefficient stays (a number, truncated after adding 0.0002).
void balancing_options(std::string_view PROMPT);

/// The equation text and the constituent definitions of solution
/// substances; the accept entry reads the equation (EQTION), checks the
/// definitions, searches the substances in the default database (SBMTCH)
/// and reads their data sets (REDATA).
void define_equation(std::string_view PROMPT);

/// When the equation is valid, read without a syntax fault and its numbers
/// read: looks its substances up in their databases (SBMTCH) and reads their
/// data sets (REDATA) into TABLES_MODULE.DATA; true when it did.
bool read_data_sets();

/// Listed temperatures and pressures (in the user's units) and the table format.
void table_variables(std::string_view PROMPT);

/// Stepped temperatures and pressures: start, end and step in the user's units.
void temperature_pressure_ranges(std::string_view PROMPT);

/// Plot output switches, axes, title, new-diagram switch and y range.
void plot_settings(std::string_view PROMPT);

/// Table output: screen, second unit, table file and title.
void table_output_settings(std::string_view PROMPT);

/// The module status listing on SCREEN_UNIT.
void write_tables_status();

/// "go": the table to the chosen units when the equation is usable and the
/// format fits it, then the plot when its axes fit.
void make_tables();

/// The output units of tables: the screen, the second table unit and the
/// table file, as far as their switches are on; their number.
int table_output_units(std::int32_t units[3]);

/// Parses the format of entry 1 of menu 12 as the table format in force;
/// 3040 is shown when it gives no column.
void set_initial_table_format();

/// Closes the table file, if one is open.
void close_table_file();

}  // namespace kv
