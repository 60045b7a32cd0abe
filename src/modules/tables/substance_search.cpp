/*
 * Finds the index entry of each substance in the database assigned to it and stores record, format
 * and upper temperature limit in the caller's data sets. SBMTCH builds a search key from the
 * parsed equation, so the equation must be parsed and DATA.DATABASE filled before the call. What
 * it stores is what the later reading of the data sets works from.
 */
#include "modules/tables/substance_search.h"

#include <memory>
#include <string>

#include "database/database_files.h"
#include "database/index_search.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// The database name that marks a substance as having no data.
constexpr std::string_view NO_DATA_DATABASE = "NODATA";
/// Upper temperature limit of a substance without data [K].
constexpr float NO_DATA_LIMIT = 298.0f;

/// The text of substance E as the not-found line shows it.
std::string shown_substance(int e) {
    const EQUATION_STATE& eq = equation_state();
    std::string text;
    // In sublattice form the whole working text but its first character describes the substance,
    // so the term number is not used.
    if (is_true(eq.SUBLATTICE_FORM)) {
        text = std::string(eq.WORKING_TEXT.view().substr(1));
    } else {
        text = substance_term_text(e);
        std::size_t first = 0;
        // Skips a leading coefficient: characters up to code 64 include digits, the point and the
        // blank, so "2H2O" is shown as "H2O".
        while (first < text.size() && !(static_cast<unsigned char>(text[first]) > 64 || text[first] == '('))
            ++first;
        text.erase(0, first);
    }
    FText<122> printable = text;
    RPCPLS(printable);
    return printable.str();
}

}  // namespace

void SBMTCH(SUBSTANCE_DATASETS& DATA) {
    const AVAILABLE_DATABASES& a = available_databases();
    const EQUATION_STATE& eq = equation_state();
    const int substances = std::min<int>(eq.TERM_COUNT, SUBSTANCE_DATASETS::MAX_DATASETS);
    auto lookup = std::make_unique<INDEX_LOOKUP>();
    for (int d = 1; d <= a.DATABASE_COUNT; ++d) {
        const DATABASE_ENTRY& db = a.DB(d);
        for (int e = 1; e <= substances; ++e) {
            // The outer loop runs over the open databases, so a substance assigned to none of them
            // is not touched.
            if (DATA.DATABASE(e) != d) continue;
            const bool no_data = same_text(db.DB_NAME.view(), NO_DATA_DATABASE);
            bool found = false;
            if (db.OPEN_STATE != DATABASE_OPENING && !no_data) {
                std::string key;
                int count = 0;
                STOICHIOMETRY_TARGETS targets{};
                if (substance_key(e, key, count, targets)) {
                    INDEX_REQUESTS requests;
                    requests.DATABASE(e) = d;
                    // The lookup object is shared by all substances; without this reset the level
                    // of an earlier match could be taken for a match of this one.
                    lookup->LEVEL = 0;
                    COMPCT(e, key, count, targets, LOOKUP_READ_NUMBERS, db.INDEX_UNIT, 0, requests, *lookup);
                    if (lookup->LEVEL == LEVEL_MATCHED) {
                        DATA.RECORD(e) = requests.DATA_NUMBERS(1, e);
                        DATA.FORMAT(e) = requests.DATA_NUMBERS(2, e);
                        DATA.TOP_TEMPERATURE(e) = requests.THIRD_NUMBER(e);
                        found = true;
                    }
                }
            }
            // Reached without a match in four cases: the NODATA database, a database still in the
            // state DATABASE_OPENING, a key that could not be built, and a search without a hit.
            // The message is left out for the first.
            if (found) continue;
            DATA.TOP_TEMPERATURE(e) = NO_DATA_LIMIT;
            DATA.RECORD(e) = 0;
            DATA.FORMAT(e) = 0;
            if (is_true(eq.CONSTITUENT_FORM)) DATA.FORMAT(1) = 2;
            if (!no_data)
                unit_write_line(command_state().SCREEN_UNIT,
                                " " + FText<32>(shown_substance(e)).str() + "NOT FOUND ON " + db.DB_NAME.str());
        }
    }
}

}  // namespace kv
