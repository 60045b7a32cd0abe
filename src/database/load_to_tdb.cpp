/*
 * Converts a file of thermodynamic datasets into TDB statements by reading the input three times.
 * The first pass collects elements and species, the second gathers phases with their constituent
 * lists and type codes, and the third writes the parameters. Each dataset is a header record, a
 * banner record naming the body layout, and list-directed numbers. Record reads and number reads
 * advance the same input unit, so every layout must be consumed exactly for the next header to be
 * found. A dataset that cannot be read is reported on the screen and turns the final result false.
 */
#include "database/load_to_tdb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/constituent_names.h"
#include "database/function_expressions.h"
#include "database/tdb_syntax.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"

namespace kv {

namespace {

constexpr std::size_t RECORD_WIDTH = 80;
// Applied to the header's text when it is cut out and again after every count inserted by
// normalised, so the limit also holds for text that grows.
constexpr std::size_t CONSTITUENT_TEXT_WIDTH = 50;
constexpr std::size_t LABEL_WIDTH = 40;
// Phase statements are padded to this width before they are compared, because the padded text is
// the key that identifies a phase in pass 2.
constexpr std::size_t PHASE_TEXT_WIDTH = 60;
/// The version named in the head of a written file.
constexpr std::string_view WRITER_VERSION = "7.2";
/// Type code of the ordered (disordered-part) definition: the pound sign of Latin-1.
constexpr char ORDERED_TYPE_CODE = '\xA3';

/// One row of the built-in element table: symbol, reference phase, atomic
/// mass [g/mol], H298 - H0 [J/mol], S298 [J/(mol K)], as written.
struct ElementRow {
    // At most two characters; a one-letter symbol is padded with a blank before it is compared
    // with the symbols that normalised collects.
    const char* symbol;
    const char* phase;
    // The numbers are kept as text and copied unchanged into a field of ten characters, so no
    // conversion can alter their digits.
    const char* mass;
    const char* h298;
    const char* s298;
};

// Searched from the top for each symbol met, with the first match used. The electron is listed as
// "/-" only, so a positive charge "/+" is collected by normalised but finds no row here.
constexpr ElementRow ELEMENT_TABLE[] = {
    {"/-", "ELECTRON_GAS", "0.0000E+00", "0.0000E+00", "0.0000E+00"},
    {"VA", "VACUUM", "0.0000E+00", "0.0000E+00", "0.0000E+00"},
    {"AG", "FCC_A1", "1.0787E+02", "5.7446E+03", "4.2551E+01"},
    {"AL", "FCC_A1", "2.6982E+01", "4.5773E+03", "2.8322E+01"},
    {"AM", "DOUBLE_HCP(ABAC)", "2.4306E+02", "0.0000E+00", "0.0000E+00"},
    {"AS", "RHOMBOHEDRAL_A7", "7.4922E+01", "0.0000E+00", "0.0000E+00"},
    {"AU", "FCC_A1", "1.9697E+02", "6.0166E+03", "4.7488E+01"},
    {"B", "BETA_RHOMBO_B", "1.0811E+01", "1.2220E+03", "5.9000E+00"},
    {"BA", "BCC(A2)", "1.3733E+02", "0.0000E+00", "0.0000E+00"},
    {"BE", "HCP(A3)", "9.0122E+00", "0.0000E+00", "0.0000E+00"},
    {"BI", "RHOMBOHEDRAL_A7", "2.0898E+02", "6.4266E+03", "5.6735E+01"},
    {"BR", "1/2_MOLE_BR2(LIQ)", "7.9904E+01", "1.2260E+04", "7.6105E+01"},
    {"C", "GRAPHITE", "1.2011E+01", "1.0540E+03", "5.7400E+00"},
    {"CA", "FCC_A1", "4.0078E+01", "6.1965E+03", "4.1589E+01"},
    {"CD", "HCP_A3", "1.1241E+02", "6.2509E+03", "5.1798E+01"},
    {"CE", "FCC_A1", "1.4011E+02", "0.0000E+00", "0.0000E+00"},
    {"CL", "1/2_MOLE_CL2(G)", "3.5453E+01", "4.5900E+03", "1.1148E+02"},
    {"CO", "HCP_A3", "5.8933E+01", "0.0000E+00", "0.0000E+00"},
    {"CR", "BCC_A2", "5.1996E+01", "4.0500E+03", "2.3560E+01"},
    {"CS", "BCC_A2", "1.3291E+02", "7.7153E+03", "8.5149E+01"},
    {"CU", "FCC_A1", "6.3546E+01", "5.0041E+03", "3.3150E+01"},
    {"DY", "HCP_A3", "1.6250E+02", "0.0000E+00", "0.0000E+00"},
    {"ER", "HCP_A3", "1.6726E+02", "7.3923E+03", "7.3178E+01"},
    {"EU", "BCC_A2", "1.5197E+02", "0.0000E+00", "8.0793E+01"},
    {"F", "1/2_MOLE_F2(G)", "1.8998E+01", "4.4125E+03", "1.0134E+02"},
    {"FE", "BCC_A2", "5.5847E+01", "4.4890E+03", "2.7280E+01"},
    {"GA", "ORTHORHOMBIC_CMCA", "6.9723E+01", "5.5731E+03", "4.0828E+01"},
    {"GD", "HCP_A3", "1.5725E+02", "0.0000E+00", "0.0000E+00"},
    {"GE", "DIAMOND_FCC_A4", "7.2610E+01", "4.6275E+03", "3.1087E+01"},
    {"H", "1/2_MOLE_H2(G)", "1.0079E+00", "4.2340E+03", "6.5285E+01"},
    {"HF", "HCP_A3", "1.7849E+02", "0.0000E+00", "0.0000E+00"},
    {"HG", "LIQUID", "2.0059E+02", "0.0000E+00", "0.0000E+00"},
    {"HO", "HCP_A3", "1.6493E+02", "0.0000E+00", "0.0000E+00"},
    {"I", "ORTHORHOMBIC_?", "1.2690E+02", "6.5980E+03", "1.1614E+02"},
    {"IN", "TETRAGONAL_A6", "1.1482E+02", "6.6100E+03", "5.7650E+01"},
    {"IR", "FCC_A1", "1.9222E+02", "5.2677E+03", "3.5505E+01"},
    {"K", "BCC_A2", "3.9098E+01", "7.0835E+03", "6.4672E+01"},
    {"LA", "DOUBLE_HCP(ABAC)", "1.3891E+02", "0.0000E+00", "0.0000E+00"},
    {"LI", "BCC_A2", "6.9410E+00", "4.6233E+03", "2.9095E+01"},
    {"LU", "HCP_A3", "1.7497E+02", "0.0000E+00", "0.0000E+00"},
    {"MG", "HCP_A3", "2.4305E+01", "4.9980E+03", "3.2671E+01"},
    {"MN", "CBCC_A12", "5.4938E+01", "4.9960E+03", "3.2008E+01"},
    {"MO", "BCC_A2", "9.5940E+01", "4.5890E+03", "2.8560E+01"},
    {"N", "1/2_MOLE_N2(G)", "1.4007E+01", "4.3350E+03", "9.5751E+01"},
    {"NA", "BCC_A2", "2.2990E+01", "6.4475E+03", "5.1447E+01"},
    {"NB", "BCC_A2", "9.2906E+01", "5.2200E+03", "3.6270E+01"},
    {"ND", "DOUBLE_HCP(ABAC)", "1.4424E+02", "0.0000E+00", "0.0000E+00"},
    {"NI", "FCC_A1", "5.8690E+01", "4.7870E+03", "2.9796E+01"},
    {"NP", "ORTHORHOMBIC", "2.3705E+02", "0.0000E+00", "0.0000E+00"},
    {"O", "1/2_MOLE_O2(G)", "1.5999E+01", "4.3410E+03", "1.0252E+02"},
    {"OS", "HCP_A3", "1.9020E+02", "0.0000E+00", "3.2635E+01"},
    {"P", "WHITE", "3.0974E+01", "0.0000E+00", "0.0000E+00"},
    {"PA", "BC_TETRAGONAL", "2.3104E+02", "0.0000E+00", "0.0000E+00"},
    {"PB", "FCC_A1", "2.0720E+02", "6.8785E+03", "6.4785E+01"},
    {"PD", "FCC_A1", "1.0642E+02", "5.4685E+03", "3.7823E+01"},
    {"PR", "DOUBLE_HCP(ABAC)", "1.4091E+02", "0.0000E+00", "0.0000E+00"},
    {"PT", "FCC_A1", "1.9508E+02", "5.7237E+03", "4.1631E+01"},
    {"PU", "SIMPLE_MONOCLINIC", "2.4406E+02", "0.0000E+00", "0.0000E+00"},
    {"RB", "BCC_A2", "8.5468E+01", "7.4894E+03", "7.6776E+01"},
    {"RE", "HCP_A3", "1.8621E+02", "5.3555E+03", "3.6526E+01"},
    {"RH", "FCC_A1", "1.0291E+02", "4.9204E+03", "3.1505E+01"},
    {"RU", "HCP_A3", "1.0107E+02", "4.6024E+03", "2.8535E+01"},
    {"S", "FC_ORTHORHOMBIC", "3.2066E+01", "0.0000E+00", "0.0000E+00"},
    {"SB", "RHOMBOHEDRAL_A7", "1.2175E+02", "5.8702E+03", "4.5522E+01"},
    {"SC", "HCP_A3", "4.4956E+01", "0.0000E+00", "0.0000E+00"},
    {"SE", "HEXAGONAL_A8", "7.8960E+01", "5.5145E+03", "4.1966E+01"},
    {"SI", "DIAMOND_FCC_A4", "2.8085E+01", "3.2175E+03", "1.8820E+01"},
    {"SM", "RHOMBOHEDRAL", "1.5036E+02", "0.0000E+00", "0.0000E+00"},
    {"SN", "BCT_A5", "1.1871E+02", "6.3220E+03", "5.1195E+01"},
    {"SR", "FCC_A1", "8.7620E+01", "0.0000E+00", "0.0000E+00"},
    {"TA", "BCC_A2", "1.8095E+02", "5.6819E+03", "4.1472E+01"},
    {"TB", "HCP_A3", "1.5893E+02", "0.0000E+00", "0.0000E+00"},
    {"TC", "HCP_A3", "9.7907E+01", "0.0000E+00", "0.0000E+00"},
    {"TE", "HEXAGONAL_A8", "1.2760E+02", "6.1212E+03", "4.9497E+01"},
    {"TH", "FCC_A1", "2.3204E+02", "0.0000E+00", "0.0000E+00"},
    {"TI", "HCP_A3", "4.7880E+01", "4.8100E+03", "3.0648E+01"},
    {"TL", "HCP_A3", "2.0438E+02", "6.8283E+03", "6.4183E+01"},
    {"TM", "HCP_A3", "1.6893E+02", "7.3973E+03", "7.4015E+01"},
    {"U", "ORTHORHOMBIC(A20)", "2.3803E+02", "0.0000E+00", "0.0000E+00"},
    {"V", "BCC_A2", "5.0941E+01", "4.5070E+03", "3.0890E+01"},
    {"W", "BCC_A2", "1.8385E+02", "4.9700E+03", "3.2620E+01"},
    {"Y", "HCP_A3", "8.8906E+01", "0.0000E+00", "0.0000E+00"},
    {"YB", "FCC_A1", "1.7304E+02", "0.0000E+00", "0.0000E+00"},
    {"ZN", "HCP_A3", "6.5390E+01", "5.6568E+03", "4.1631E+01"},
    {"ZR", "HCP_A3", "9.1224E+01", "5.5663E+03", "3.9181E+01"},
};

// Cuts as well as pads: the result has exactly WIDTH characters, so padded("FE", 4) is "FE" with
// two blanks and padded("FCC_A1", 3) is "FCC". Statement columns and phase comparison both rest on
// this.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

/// The ELEMENT statement of a table row (76 columns).
std::string element_line(const ElementRow& e) {
    return " ELEMENT " + padded(e.symbol, 2) + "   " + padded(e.phase, 26) + padded(e.mass, 10) + "  " +
           padded(e.h298, 10) + "  " + padded(e.s298, 10) + " !";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Plain byte ranges rather than letter tests: everything from 97 up counts as small, including
// bytes above "z", and 65 to 96 counts as large, including "_" (95). The cast is needed because a
// signed char would make bytes above 127 negative.
bool is_small(char c) { return static_cast<unsigned char>(c) >= 97; }
bool is_large(char c) { return static_cast<unsigned char>(c) >= 65 && static_cast<unsigned char>(c) <= 96; }

/// Constituent text in capitals with every element count written out
/// (Fe,Ni:Va gives FE1,NI1:VA1; Fe/+2 gives FE1+2), at most 50 characters.
/// CHARGES: the "/" of "/+" and "/-" is removed. ELEMENT (optional) is told
/// every element symbol met (two characters; a charge as "/+" or "/-").
std::string normalised(std::string text, bool charges, std::vector<std::string>* elements) {
    // The case of the letters decides where a symbol ends, so the text must arrive in its original
    // spelling. "Co" is one symbol and gives CO1, while "CO" is two symbols and gives C1O1.
    text = std::string(trim_right(text.substr(0, std::min(text.size(), CONSTITUENT_TEXT_WIDTH))));
    // Keeps each symbol once, in the order first met, which is also the order of the ELEMENT
    // statements. With a null list nothing is recorded and only the text is rewritten.
    auto enter = [&](std::string symbol) {
        if (elements && std::find(elements->begin(), elements->end(), symbol) == elements->end())
            elements->push_back(symbol);
    };
    auto insert_one = [&](std::size_t at) {
        text.insert(at, 1, '1');
        if (text.size() > CONSTITUENT_TEXT_WIDTH) text.resize(CONSTITUENT_TEXT_WIDTH);
    };
    // The size is tested afresh on every turn because the loop both inserts and erases characters.
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool last = i + 1 == text.size();
        if (charges && c == '/' && !last && (text[i + 1] == '-' || text[i + 1] == '+')) {
            enter(text.substr(i, 2));
            text.erase(i, 1);
            // The index stays where it is: after the erase it already points at the sign. For
            // "FE1/+2" the slash goes at index 3 and the scan resumes at "+", leaving "FE1+2".
            continue;
        }
        if (is_small(c)) {
            text[i] = static_cast<char>(c - 32);
            // The preceding letter is already large, so with the letter just raised it forms the
            // full symbol: "Fe" is entered as "FE".
            enter(std::string(1, i > 0 ? text[i - 1] : ' ') + text[i]);
            if (last) insert_one(i + 1);
            else if (!is_digit(text[i + 1])) insert_one(i + 1);
        } else if (is_large(c)) {
            // A large letter followed by a small one is not yet a whole symbol; the next turn
            // enters it. Otherwise it stands alone and is entered with a blank, as in "O ", to
            // match the two-character form of the table.
            if (last || !is_small(text[i + 1])) enter(std::string(1, c) + " ");
            if (last) insert_one(i + 1);
            else if (!is_small(text[i + 1]) && !is_digit(text[i + 1])) insert_one(i + 1);
        }
        // An inserted "1" is visited on the next turn and passes through unchanged, since it is
        // neither small nor large.
        ++i;
    }
    return text;
}

/// What a dataset header record holds: a record with "E/" in its 80
/// columns that is no comment record (";" first), whatever its text holds.
struct HeaderRecord {
    std::size_t first = 0;     // first non-blank character (0-based)
    std::size_t open = std::string::npos;  // the "<"
    std::size_t close = 0;     // the ">", or the character before "E/" when there is none
    std::string constituents;  // the text before "<" (at most 50 characters)
};

// H is filled only when the result is true; on false it keeps what an earlier record left there,
// so callers must test the result first. For "Fe,Ni:Va<FCC_A1:1:1> E/" it gives first 0, open 8,
// close 19 and constituents "Fe,Ni:Va".
bool header_record(const std::string& record, HeaderRecord& h) {
    if (!record.empty() && record[0] == ';') return false;
    const std::size_t e = record.find("E/");
    if (e == std::string::npos) return false;
    h = HeaderRecord{};
    const std::size_t first = record.find_first_not_of(' ');
    h.first = first == std::string::npos ? record.size() : first;
    h.open = record.find('<');
    const std::size_t close = record.find('>');
    // Without a ">" the label runs up to the "E/". When "E/" opens the record there is no
    // character before it, and 0 avoids wrapping below zero.
    h.close = close != std::string::npos ? close : (e > 0 ? e - 1 : 0);
    if (h.open != std::string::npos && h.open > h.first)
        h.constituents = record.substr(h.first, std::min(h.open - h.first, CONSTITUENT_TEXT_WIDTH));
    return true;
}

/// The phase of a header record with "<": its label without a leading
/// "|!", "|" or "!" (gap mark 1 for "|"), its name before the first ":"
/// (LIQUID* is the ionic liquid IONIC_LIQ with two sublattices).
struct PhaseLabel {
    std::string label;
    std::string name;
    int gap = 0;
    std::size_t colon = std::string::npos;  // first ":" of the label
};

// Needs a header whose open is set, since the label starts one place after it. With "<FCC_A1:1:1>"
// the label is "FCC_A1:1:1", the colon is at 6 and the name is "FCC_A1".
PhaseLabel phase_label(const std::string& record, const HeaderRecord& h) {
    PhaseLabel l;
    std::size_t from = h.open + 1;
    // The two-character mark must be tested before the single "|", which would otherwise match
    // first and leave the "!" at the front of the label.
    if (text_at(record, from, "|!")) {
        from += 2;
        l.gap = 1;
    } else if (text_at(record, from, "|")) {
        from += 1;
        l.gap = 1;
    } else if (text_at(record, from, "!")) {
        from += 1;
    }
    // The length is unsigned, so the test keeps a ">" that stands before the label from giving a
    // huge length; the label is then empty.
    if (h.close > from) l.label = record.substr(from, std::min(h.close - from, LABEL_WIDTH));
    l.colon = l.label.find(':');
    // Without a colon the position is npos and the name is the whole label.
    l.name = l.label.substr(0, l.colon);
    if (l.name == "LIQUID*") {
        l.label = "IONIC_LIQ:1:1";
        l.name = "IONIC_LIQ";
        // Length of "IONIC_LIQ". It must follow the replaced label, because the site numbers are
        // cut out after this position.
        l.colon = 9;
    }
    return l;
}

/// Reads numbers list-directed from the load file; the first read that
/// fails (the end of the file, or a value that is not a number) stops all
/// further reads of the body.
class BodyReader {
public:
    explicit BodyReader(int unit) : unit_(unit) {}
    bool read(const ReadTargets& targets) {
        // The status is sticky, so a caller may chain reads and test once. A new reader is made
        // for each dataset, which lets the work go on after a dataset with a bad value.
        if (status_ != READ_OK) return false;
        status_ = read_list(unit_, targets).status;
        return status_ == READ_OK;
    }
    bool read_reals(int n, std::vector<double>& values) {
        // The vector gets its final size before the targets are bound to its elements, because a
        // later resize could move them. A negative count is treated as zero.
        values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
        ReadTargets targets;
        for (double& v : values) targets.emplace_back(v);
        return read(targets);
    }
    /// Passes over one record, whatever it holds.
    bool skip_record() {
        if (status_ != READ_OK) return false;
        std::string line;
        const int r = unit_read_line(unit_, line);
        if (r != UNIT_OK) status_ = r == UNIT_END_OF_FILE ? READ_END : READ_SOURCE_ERROR;
        return status_ == READ_OK;
    }
    // Tells a file that can give no more from a value that was not a number. Only the first stops
    // a whole pass; after the second the callers go on looking for the next header.
    bool ended() const { return status_ == READ_END || status_ == READ_SOURCE_ERROR; }
    bool failed() const { return status_ != READ_OK; }

private:
    int unit_;
    int status_ = READ_OK;
};

// Layout of the numbers after the banner. Each kind is read in two places, by skip_body in pass 2
// and by its own method of Writer in pass 3, and both must take the same values in the same order.
enum class BodyKind { REDLICH_KISTER = 0, G_HSER = 1, HEAT_CAPACITY = 2 };

// The order of the tests matters: a banner with both marks counts as Redlich-Kister. A blank
// banner means heat capacity, and any other text falls to the G-HSER layout.
BodyKind body_kind(std::string_view banner) {
    if (banner.find("REDLICH-KISTER") != std::string_view::npos) return BodyKind::REDLICH_KISTER;
    if (trim_right(banner).empty() || banner.find("H-S-CP") != std::string_view::npos) return BodyKind::HEAT_CAPACITY;
    return BodyKind::G_HSER;
}

/// A power of a further term as read: 0.5 is the square root, anything else
/// the nearest whole number (halves away from zero).
std::int32_t power_code(double v) {
    if (v == 0.5) return POWER_SQRT_T;
    // The bound keeps the rounded value within 32 bits. Larger values and NaN fail the comparison
    // and give 0, the code of the constant term.
    return std::fabs(v) < 1e9 ? static_cast<std::int32_t>(std::lround(v)) : 0;
}

/// The first WIDTH characters of the short text of X, trimmed.
std::string short_text(double x, std::size_t width) {
    return std::string(trim_right(SGUDTC(x).view().substr(0, width)));
}

/// The short text of a parameter value, or the shortest text that reads
/// back as the same number where the short text loses part of it.
std::string value_text(double x) {
    std::string text = short_text(x, 12);
    double back = 0.0;
    // The short text is kept only if parsing it returns exactly the same double; equality without
    // tolerance is intended, as the question is whether digits were lost.
    if (record_detail::parse_real(text, 0, 0, back) && back == x) return text;
    text.clear();
    append_list_real(text, x);
    return text;
}

/// A temperature of 8 characters as the head of a statement keeps it; at
/// least one blank follows.
std::string head_temperature(double t) {
    std::string text(SGUDTC(t).view().substr(0, 8));
    if (text.back() != ' ') text += ' ';
    return text;
}

// Holds the two units and the success flag for one conversion. The passes share no tables: each
// collects what it needs from the input again, so their link is the position of the input unit and
// the order of the output.
class Writer {
public:
    Writer(int in, int out) : in_(in), out_(out), screen_(command_state().SCREEN_UNIT) {}

    /// True when every dataset was written.
    bool run() {
        // Pass 1 starts at the current position of the input, so the caller must hand it over at
        // its beginning; only the later passes rewind. The order also fixes the output: elements
        // and species come before the phases that use them, and phases before their parameters.
        header();
        elements_and_species();
        unit_rewind(in_);
        phases();
        unit_rewind(in_);
        parameters();
        return whole_;
    }

private:
    void put(std::string_view line) { unit_write_line(out_, line); }
    bool next(std::string& record) { return read_tdb_line(in_, RECORD_WIDTH, record); }

    void header() {
        FText<8> time;
        OSTIM(time);
        put("$ Database Conversion by KALVOR version : " + padded(WRITER_VERSION, 12));
        put("$ Date:  " + OSDAT_EX().str());
        put("$ Time:  " + time.str());
        put("");
    }

    // ---------------------------------------------------------------- pass 1

    void elements_and_species() {
        std::vector<std::string> elements;
        std::vector<std::string> species;
        std::string record;
        HeaderRecord h;
        while (next(record)) {
            // Only headers with "<" supply species. Banner and number records are met here too and
            // are passed over because they lack "E/".
            if (!header_record(record, h) || h.open == std::string::npos) continue;
            const std::string text = normalised(h.constituents, true, &elements);
            std::size_t from = 0;
            // Equality is allowed so that the last piece is handled; it then sets FROM past the
            // end and stops the loop. "FE1,NI1:VA1" yields FE1, NI1 and VA1, and empty pieces add
            // nothing.
            while (from <= text.size()) {
                std::size_t to = text.find_first_of(",:", from);
                if (to == std::string::npos) to = text.size();
                const std::string name(trim_right(std::string_view(text).substr(from, std::min<std::size_t>(to - from, 30))));
                if (!name.empty() && std::find(species.begin(), species.end(), name) == species.end())
                    species.push_back(name);
                from = to + 1;
            }
        }
        // A symbol without a row in the table gets no ELEMENT statement and no message.
        for (const std::string& symbol : elements) {
            for (const ElementRow& e : ELEMENT_TABLE) {
                if (padded(e.symbol, 2) == symbol) {
                    put(element_line(e));
                    break;
                }
            }
        }
        put("");
        for (const std::string& s : species) put(" SPECIES " + s + " " + s + " !");
        put("");
        put("TYPE_DEF % SEQ * !");
        put("DEFINE_SYSTEM_DEFAULT ELEMENT 2 !");
        put("DEFAULT_COMMAND DEFINE_SYSTEM_ELEMENT VA /- !");
        put("");
        // Defines the code M that write_phase puts on phases with a gap mark, so it has to be
        // written before the first PHASE statement.
        put("TYPE_DEFINITION M GES AMEND_PHASE @ COMPOSITION_SETS 2,,,,,,,, !");
        put("");
    }

    // ---------------------------------------------------------------- pass 2

    struct PhaseRow {
        // Also the key of the row: the same name with other site numbers makes a second row.
        std::string text;  // the PHASE statement, 60 characters
        int gap = 0;
        bool magnetic = false;
        bool ordered = false;
        double structure_factor = 0.28;  // p of its first magnetic dataset
    };

    // Gathers everything before writing, because a later dataset may add constituents, a gap mark
    // or magnetic data to a phase already met. ROWS and LISTS run in parallel: entry r of one
    // belongs to entry r of the other.
    void phases() {
        std::vector<PhaseRow> rows;
        std::vector<FText<500>> lists;
        std::string record;
        HeaderRecord h;
        while (next(record)) {
            if (!header_record(record, h)) continue;
            std::string text, name, constituents;
            int gap = 0, sublattices = 1;
            if (h.open != std::string::npos) {
                PhaseLabel l = phase_label(record, h);
                gap = l.gap;
                name = l.name;
                constituents = normalised(h.constituents, true, nullptr);
                const int arrays = 1 + static_cast<int>(std::count(constituents.begin(), constituents.end(), ':'));
                // The label decides the sublattices when it has site numbers; otherwise the colons
                // of the constituent array do. "LIQUID" with "FE1,NI1" gives "PHASE LIQUID % 1 1
                // !".
                if (l.colon == std::string::npos && arrays == 1) {
                    text = "PHASE " + l.label + " % 1 1 !";
                } else if (l.colon == std::string::npos) {
                    // A label without site numbers: the sublattices are those
                    // of the constituent array, one site each.
                    sublattices = arrays;
                    std::string sites;
                    for (int s = 1; s <= arrays; ++s) sites += " 1";
                    std::string count = std::to_string(sublattices);
                    if (count.size() < 2) count.insert(0, 1, ' ');
                    text = "PHASE " + name + " %" + count + sites + " !";
                } else {
                    // The text after the first colon holds one site number per sublattice, and
                    // each further colon adds one. "FCC_A1:1:1" leaves "1:1", which becomes "1 1"
                    // with two sublattices and gives "PHASE FCC_A1 % 2 1 1 !".
                    std::string sites = l.label.substr(l.colon + 1);
                    for (char& c : sites) {
                        if (c == ':') {
                            c = ' ';
                            ++sublattices;
                        }
                    }
                    std::string count = std::to_string(sublattices);
                    if (count.size() < 2) count.insert(0, 1, ' ');
                    text = "PHASE " + name + " %" + count + " " + sites + " !";
                }
            } else {
                // Without "<" the phase name is the first word of the record, and the same word
                // serves as its constituent on a single sublattice.
                const std::string label = record.substr(h.first, h.close >= h.first ? h.close - h.first + 1 : 0);
                name = label.substr(0, label.find(' '));
                constituents = normalised(name, false, nullptr);
                text = "PHASE " + name + "  % 1 1 !";
            }
            text = padded(text, PHASE_TEXT_WIDTH);
            std::size_t row = 0;
            while (row < rows.size() && rows[row].text != text) ++row;
            if (row == rows.size()) {
                rows.push_back({text, gap, false, false});
                // An empty list with one colon more than there are sublattices, so that each
                // sublattice lies between two colons: two sublattices give ": : : !".
                std::string list = "CONSTITUENT " + name + " ";
                for (int s = 0; s <= sublattices; ++s) list += ": ";
                lists.emplace_back(list + "!");
            } else if (gap == 1) {
                // The mark can only be switched on; a later dataset without it does not take it
                // back.
                rows[row].gap = 1;
            }
            // Run for new and known phases alike, since this is where a dataset's constituents are
            // handed to the list. The row number passed counts from 1.
            CHECK_CONSTITUENT_LIST(constituents, lists, static_cast<int>(row) + 1, sublattices);
            // The phase is already entered at this point, so it is still written when the file
            // ends after its header.
            if (!next(record)) break;
            const BodyKind kind = body_kind(record);
            if (record.find("ORDERED") != std::string::npos) rows[row].ordered = true;
            BodyReader body(in_);
            // A bad value alone does not end the pass: the search for a header continues from the
            // record where reading stopped.
            if (skip_body(kind, body, rows[row]) && body.ended()) break;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) write_phase(rows[r], lists[r]);
    }

    /// Reads a dataset body past; true when a read failed.
    static bool skip_body(BodyKind kind, BodyReader& body, PhaseRow& row) {
        std::vector<double> values;
        double a = 0.0, b = 0.0, c = 0.0;
        std::int32_t n = 0, m = 0;
        if (kind == BodyKind::G_HSER) {
            if (!body.read({a, b, n})) return true;
            for (int r = 1; r <= n; ++r) {
                std::int32_t nt = 0;
                if (!body.read({nt})) return true;
                if (!body.read_reals(std::min(nt, 6), values)) return true;
                for (int k = 7; k <= nt; ++k)
                    if (!body.read({a, b})) return true;
                if (!body.read({a})) return true;
            }
            std::int32_t flag = 0;
            if (!body.read({flag})) return true;
            if (flag == 1) {
                if (!body.read({a, b, c})) return true;
                // The first magnetic dataset of a phase fixes the factor, because one type
                // definition serves the whole phase; the flag must therefore be tested before it
                // is set.
                if (!row.magnetic) row.structure_factor = c;
                row.magnetic = true;
            }
        } else if (kind == BodyKind::REDLICH_KISTER) {
            if (!body.read({a, n})) return true;
            for (int t = 1; t <= n; ++t) {
                std::int32_t nt = 0;
                if (!body.read({nt}) || !body.read_reals(std::min(nt, 6), values)) return true;
                for (int k = 7; k <= nt; ++k)
                    if (!body.read({a, b})) return true;
            }
            if (!body.read({a}) || !body.read({n, m})) return true;
            if (n > 0 && !body.read_reals(n, values)) return true;
            if (m > 0 && !body.read_reals(m, values)) return true;
        } else {
            // The record after the four leading values is passed over here just as in
            // heat_capacity; otherwise the range values would be read from the wrong record.
            if (!body.read({a, b, c, n}) || !body.skip_record()) return true;
            for (int r = 1; r <= n; ++r)
                if (!body.read_reals(6, values)) return true;
        }
        return false;
    }

    void write_phase(const PhaseRow& row, const FText<500>& list) {
        const std::string& text = row.text;
        // The name starts at 6, right after "PHASE ", and ends at the next blank.
        const std::size_t name_end = text.find(' ', 6);
        const std::string name = text.substr(6, name_end == std::string::npos ? std::string::npos : name_end - 6);
        // the definitions this phase refers to come before it, and its type
        // code names each of them
        std::string codes;
        if (row.magnetic)
            put("TYPE_DEFINITION ) GES A_P_D " + name +
                (is_fcc_structure_factor(row.structure_factor)
                     ? std::string(" MAGNETIC -3.0 0.28 !")
                     : " MAGNETIC -1.0 " + value_text(row.structure_factor) + " !"));
        if (row.ordered) {
            put("TYPE_DEFINITION " + std::string(1, ORDERED_TYPE_CODE) + " GES A_P_D " + name +
                (name == "L12_FCC" ? " DIS_PART FCC_A1,,,!" : " DIS_PART BCC_A2,,,!"));
            codes += ORDERED_TYPE_CODE;
        }
        if (row.gap == 1) codes += "M";
        if (row.magnetic) codes += ")";
        std::string statement = text;
        const std::size_t percent = statement.find('%');
        // The codes go directly behind the percent sign. A magnetic phase with a gap mark turns
        // "PHASE FCC_A1 % 2 1 1 !" into "PHASE FCC_A1 %M) 2 1 1 !".
        if (percent != std::string::npos) statement.insert(percent + 1, codes);
        put(statement);
        if (row.gap == 1 && (!row.magnetic || row.ordered))
            put("$TYPE_DEFINITION % GES AMEND_PHASE " + name + " COMPOSITION_SETS 2,,,,,,,,");
        const std::string_view constituents = list.trimmed();
        if (constituents.size() <= 80) {
            put(constituents);
        } else {
            const std::string_view all = list.view();
            std::size_t s = 0;
            while (s < all.size() && all.find_first_not_of(' ', s) != std::string_view::npos) {
                // Breaks at the first blank at least 70 characters on, so no name is split. The
                // next piece begins with that blank, and the loop ends once only blanks remain.
                std::size_t e = s + 70 < all.size() ? all.find(' ', s + 70) : std::string_view::npos;
                if (e == std::string_view::npos) e = all.size();
                put(all.substr(s, e - s));
                s = e;
            }
        }
        put("");
    }

    // ---------------------------------------------------------------- pass 3

    void parameters() {
        // Copies comments and turns each dataset into parameters in file order. The readers return
        // false when they could not finish, and the reporting is done here in one place.
        std::string record;
        HeaderRecord h;
        while (next(record)) {
            if (record[0] == ';') {
                // The semicolon is replaced by "$" and trailing blanks are dropped. The trimmed
                // length is at least 1 because of the semicolon, so the subtraction cannot wrap.
                put("$" + record.substr(1, trimmed_length(record) - 1));
                continue;
            }
            if (!header_record(record, h)) continue;
            std::string name, constituents;
            if (h.open != std::string::npos) {
                name = phase_label(record, h).name;
                constituents = normalised(h.constituents, true, nullptr);
            } else {
                const std::string label = record.substr(h.first, h.close >= h.first ? h.close - h.first + 1 : 0);
                name = label.substr(0, label.find(' '));
                constituents = normalised(name, false, nullptr);
            }
            const std::string prefix = "PARAMETER G(" + name + "," + constituents;
            // Header text and line number are saved now, since the next read overwrites the record
            // and moves the count; a later report must name the header.
            const std::string dataset(trim_right(record));
            const long long line = unit_records_read(in_);
            if (!next(record)) {
                left_out(dataset, line);
                return;
            }
            const BodyKind kind = body_kind(record);
            put("");
            BodyReader body(in_);
            bool complete = false;
            if (kind == BodyKind::G_HSER) complete = g_hser(prefix, body);
            else if (kind == BodyKind::REDLICH_KISTER) complete = redlich_kister(prefix, body);
            else complete = heat_capacity(prefix, body);
            if (!complete) {
                left_out(dataset, line);
                if (body.ended()) return;
            }
        }
    }

    /// Reports the dataset whose name stands on LINE as left out.
    void left_out(const std::string& dataset, long long line) {
        unit_write_line(screen_, " WARNING: the data of " + dataset + " cannot be read; they are left out");
        unit_write_line(screen_, " " + unit_connected_name(in_) + ", line " + std::to_string(line));
        whole_ = false;
    }

    // 12 is the length of "PARAMETER G(", so what remains can follow another type: "PARAMETER
    // G(FCC_A1,FE1:VA1;0)" leaves "FCC_A1,FE1:VA1;0)" for TC and BM. The start of the prefix must
    // keep that length.
    static std::string after_g(const std::string& prefix) { return prefix.substr(12); }

    void magnetic_line(std::string_view type, const std::string& prefix, double low, double value, double upper) {
        put("PARAMETER " + std::string(type) + "(" + after_g(prefix) + " " + short_text(low, 8) + " " +
            value_text(value) + "; " + short_text(upper, 8) + " N !");
    }

    // One parameter of order 0 with consecutive temperature ranges. Each range is passed on as
    // soon as its upper limit is read, and the last limit also closes the range of TC and BM.
    bool g_hser(std::string prefix, BodyReader& body) {
        double low = 0.0, unused = 0.0;
        std::int32_t ranges = 0;
        if (!body.read({low, unused, ranges})) return false;
        prefix += ";0)";
        std::string head = prefix + " " + head_temperature(low);
        double upper = low;
        std::vector<double> values;
        for (int r = 1; r <= ranges; ++r) {
            std::int32_t nt = 0;
            if (!body.read({nt})) return false;
            // The clamp keeps the number of values within the six entries of STANDARD_POWER, which
            // is indexed below.
            if (!body.read_reals(std::clamp(nt, 0, 6), values)) return false;
            std::vector<double> c = values;
            std::vector<std::int32_t> p;
            for (std::size_t k = 0; k < c.size(); ++k) p.push_back(STANDARD_POWER[k]);
            for (int k = 7; k <= nt; ++k) {
                double power = 0.0, coefficient = 0.0;
                if (!body.read({power, coefficient})) return false;
                p.push_back(power_code(power));
                c.push_back(coefficient);
            }
            if (!body.read({upper})) return false;
            if (!c.empty()) KV_LISTST(out_, head, static_cast<int>(c.size()), c.data(), p.data(), upper, r == ranges ? 1 : 0);
            else KV_LISTST(out_, head, 1, &ZERO, &CONSTANT, upper, r == ranges ? 1 : 0);
            // Only the first range carries the head; the empty text makes later ranges continue
            // the same statement, and the last argument is 1 for the final range only.
            head.clear();
        }
        std::int32_t flag = 0;
        if (!body.read({flag})) return false;
        if (flag == 1) {
            double tc = 0.0, bm = 0.0;
            // The third value is read to keep the input in step; pass 2 has already used it as the
            // structure factor of the phase.
            if (!body.read({tc, bm, unused})) return false;
            magnetic_line("TC", prefix, low, tc, upper);
            magnetic_line("BM", prefix, low, bm, upper);
        }
        return true;
    }

    // Writes one parameter per term, with the term's index as its order. All terms have to be
    // stored first, because the upper temperature that every statement needs stands after the last
    // of them.
    bool redlich_kister(const std::string& prefix, BodyReader& body) {
        double low = 0.0, upper = 0.0;
        std::int32_t terms = 0;
        if (!body.read({low, terms})) return false;
        std::vector<std::vector<double>> c(static_cast<std::size_t>(std::max(terms, 0)));
        std::vector<std::vector<std::int32_t>> p(c.size());
        std::vector<double> values;
        for (std::size_t i = 0; i < c.size(); ++i) {
            std::int32_t nt = 0;
            if (!body.read({nt})) return false;
            if (!body.read_reals(std::clamp(nt, 0, 6), values)) return false;
            c[i] = values;
            for (std::size_t k = 0; k < values.size(); ++k) p[i].push_back(STANDARD_POWER[k]);
            for (int k = 7; k <= nt; ++k) {
                double power = 0.0, coefficient = 0.0;
                if (!body.read({power, coefficient})) return false;
                p[i].push_back(power_code(power));
                c[i].push_back(coefficient);
            }
        }
        std::int32_t n_tc = 0, n_bm = 0;
        if (!body.read({upper}) || !body.read({n_tc, n_bm})) return false;
        auto order = [](std::size_t i) { return ";" + std::to_string(i) + ")"; };
        for (std::size_t i = 0; i < c.size(); ++i) {
            const std::string head = prefix + order(i) + " " + head_temperature(low);
            if (!c[i].empty()) KV_LISTST(out_, head, static_cast<int>(c[i].size()), c[i].data(), p[i].data(), upper, 1);
            else KV_LISTST(out_, head, 1, &ZERO, &CONSTANT, upper, 1);
        }
        // The order of the pairs is the order in the file: all TC values, then all BM values. The
        // value at index t is written with order t, so two TC values give ";0)" and ";1)".
        for (const auto& [type, n] : {std::pair<const char*, std::int32_t>{"TC", n_tc}, {"BM", n_bm}}) {
            if (n <= 0) continue;
            if (!body.read_reals(n, values)) return false;
            for (std::size_t t = 0; t < values.size(); ++t)
                put("PARAMETER " + std::string(type) + "(" + after_g(prefix) + order(t) + " " + head_temperature(low) +
                    value_text(values[t]) + "; " + short_text(upper, 8) + " N !");
        }
        return true;
    }

    bool heat_capacity(std::string prefix, BodyReader& body) {
        double unused = 0.0, h298 = 0.0, s298 = 0.0;
        std::int32_t ranges = 0;
        if (!body.read({unused, h298, s298, ranges}) || !body.skip_record()) return false;
        // The arrays below have room for ten ranges, so this test must come before they are
        // filled. Returning false also makes the caller report the dataset and go on from the
        // current record.
        if (ranges > 10) {
            unit_write_line(screen_, " WARNING: " + prefix + ") has more than 10 heat-capacity ranges");
            return false;
        }
        Array2<double, 4, 10> cp{};
        Array1<double, 10> tr{}, dh{};
        std::vector<double> values;
        for (int r = 1; r <= ranges; ++r) {
            if (!body.read_reals(6, values)) return false;
            // The arrays count from 1 and the vector from 0. The first four values of a range fill
            // column r of CP, the fifth goes to TR and the sixth to DH.
            for (int k = 1; k <= 4; ++k) cp(static_cast<std::size_t>(k), static_cast<std::size_t>(r)) = values[static_cast<std::size_t>(k - 1)];
            tr(static_cast<std::size_t>(r)) = values[4];
            dh(static_cast<std::size_t>(r)) = values[5];
        }
        prefix += ";0)";
        // The statement starts at 298.15, the temperature of the enthalpy and entropy read above,
        // and not at a limit from the file.
        std::string head = prefix + " " + head_temperature(298.15);
        Array1<std::int32_t, 10> nt{};
        Array2<double, 10, 6> g{};
        Array2<std::int32_t, 10, 6> p{};
        Array1<double, 10> tlo{}, thi{};
        // Converts all ranges in one call, so every range must be loaded first. The loop below
        // takes the terms, powers and upper limit of each range from the arrays passed here.
        KV_CPTOG1(h298, s298, ranges, cp, tr, dh, nt, g, p, tlo, thi);
        for (int r = 1; r <= ranges; ++r) {
            const std::size_t rr = static_cast<std::size_t>(r);
            std::vector<double> c;
            std::vector<std::int32_t> pw;
            for (int k = 1; k <= nt(rr); ++k) {
                c.push_back(g(rr, static_cast<std::size_t>(k)));
                pw.push_back(p(rr, static_cast<std::size_t>(k)));
            }
            if (c.empty()) KV_LISTST(out_, head, 1, &ZERO, &CONSTANT, thi(rr), r == ranges ? 1 : 0);
            else KV_LISTST(out_, head, static_cast<int>(c.size()), c.data(), pw.data(), thi(rr), r == ranges ? 1 : 0);
            head.clear();
        }
        return true;
    }

    // Power codes of the first six coefficients by position; further terms bring their own power.
    // The length must agree with the limit of six used in the reads.
    static constexpr std::int32_t STANDARD_POWER[6] = {0, 1, 100, 2, 3, -1};
    static constexpr double ZERO = 0.0;
    static constexpr std::int32_t CONSTANT = 0;

    int in_, out_;
    int screen_;
    bool whole_ = true;
};

}  // namespace

// Builds a new writer for each call, so nothing carries over between conversions. False means that
// at least one dataset was reported; the output still holds what was written for the others.
bool KV_LOADTOTC(int IN, int OUT) { return Writer(IN, OUT).run(); }

}  // namespace kv
