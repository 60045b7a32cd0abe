// Setting records of a graph file head and species selection lists.
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "plot/graph_data.h"
#include "plot/graph_records.h"
#include "plot/graph_reader.h"

namespace kv {

namespace {

/// The title of the latest quantity, and the composition step in progress:
/// the next entry of its starting block and the number of its components.
struct SettingState {
    // Written by each call that opens a quantity. A composition's title becomes the abscissa title
    // only once the steps of component 1 have been accepted.
    std::string title;
    // Starts at 0, so a continuation arriving before any block was opened fails the e < 1 check
    // with error 2.
    int next_entry = 0;
    int members = 0;
};
// Kept between calls of XGRPH: the components of one composition step must follow each other
// without another composition starting in between.
SettingState g_setting;

using graph_records::trimmed;

// E counts from 1 and the title is cut to 20 characters. GD_NSETTING is not raised here, so the
// caller must extend the count before the entry becomes part of the list.
bool set_entry(int e, std::string_view title, float value) {
    if (e < 1 || e > GRAPH_DATA::MAX_SETTINGS) return false;
    GRAPH_DATA& d = graph_data();
    d.GD_SETTING_TITLE(static_cast<std::size_t>(e)) = std::string(title.substr(0, 20));
    d.GD_SETTING_VALUE(static_cast<std::size_t>(e)) = value;
    return true;
}

// Used for step limits and start and end amounts, where one NaN or infinity would spread through
// the derived values; a single setting is replaced by the marker instead.
bool finite_all(std::initializer_list<double> v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

/// The abscissa of -N equal steps from FIRST by STEP towards LAST.
bool equal_steps(int n, double first, double last, double step) {
    GRAPH_DATA& d = graph_data();
    if (n > GRAPH_DATA::MAX_POINTS) {
        const int unit = command_state().SCREEN_UNIT;
        unit_write_line(unit, "");
        unit_write_line(unit, " TOO MANY ABSCISSA VALUES");
        return false;
    }
    // The sign of the stored increment is ignored and taken from the direction of travel: 1000 to
    // 800 by 50 gives 1000, 950, 900 and so on. The number of points comes from N alone; LAST is
    // not compared with the final point.
    step = std::copysign(std::fabs(step), last - first);
    d.GD_NPOINT = n;
    for (int i = 1; i <= n; ++i) d.GD_ABSCISSA(static_cast<std::size_t>(i)) = first + (i - 1) * step;
    return true;
}

std::string component_title(int k) { return trimmed(graph_data().GD_COMP_NAME(static_cast<std::size_t>(k)).view()); }

}  // namespace

// One call handles one quantity. The leading pair n, flag decides what follows: n = 1 one value, n
// > 1 a list of n values, n < 0 a stepped range, n = 0 nothing. A composition step is spread over
// several calls, joined by g_setting and by the KIND written back.
void XGRPH(int UNIT, std::int32_t& KIND, std::int32_t INDEX, float& VALUE, std::int32_t ACTIVE, std::int32_t& ERROR) {
    GRAPH_DATA& d = graph_data();
    ERROR = 0;
    const LineSource lines = lines_of_unit(UNIT);
    std::int32_t n = 0, flag = 0;
    int index = INDEX;
    const bool continuation = KIND == -3;
    // A continuation has no leading pair of its own, so n and flag stay 0 and only the start and
    // end amounts are read below.
    if (continuation) {
        index = std::abs(index);
    } else {
        // Of the negated indexes only -1 goes on to read: its record may open a composition step
        // that concerns all components.
        if (KIND == 3 && index < 0 && index != -1) return;
        if (read_list(lines, {n, flag}).status != READ_OK) {
            ERROR = 1;
            return;
        }
        if (n == 0) return;
        // For index -1 a flag of 0 or more means an ordinary setting, whose value line is read and
        // dropped to keep the unit at the next record. A negative flag opens a composition step
        // with component 1.
        if (KIND == 3 && index == -1) {
            if (flag >= 0) {
                std::string skipped;
                if (lines(skipped) != 0) ERROR = 1;
                return;
            }
            index = 1;
        }
    }
    if (index < 0) index = -index;
    const bool composition = continuation || (KIND == 3 && flag < 0);
    // The name lookups below are indexed by this number, so it is checked against the loaded
    // counts first.
    if ((KIND == 3 || continuation) && (index < 1 || index > d.GD_NCOMP)) {
        ERROR = 2;
        return;
    }
    if (KIND == 4 && (index < 1 || index > d.GD_NSPECIES)) {
        ERROR = 2;
        return;
    }
    const bool balance = d.GD_BALANCE_COMP != 0;
    std::string title;
    if (KIND == 1) {
        title = "T/K";
    } else if (KIND == 2) {
        title = is_true(d.GD_PRESSURE_AXIS) ? "P/Pa" : "V/m|53|6";
        // Provisional: 1 for a pressure; it becomes 2 at the end if the pressure turns out to be
        // stepped with a list or a range.
        d.GD_VOLUME_KIND = is_true(d.GD_PRESSURE_AXIS) ? 1 : 0;
    } else if (KIND == 3 && !composition) {
        const std::string name = component_title(index);
        // With a balance component the quantities are fractions, without one they are amounts. For
        // a component Fe, flag 0 gives "x(Fe)" or "n(Fe)/mol", another flag "w(Fe)" or
        // "mass(Fe)/kg".
        if (flag == 0) title = balance ? "x(" + name + ")" : "n(" + name + ")/mol";
        else title = balance ? "w(" + name + ")" : "mass(" + name + ")/kg";
    } else if (KIND == 4) {
        const std::string name = trimmed(d.GD_SPECIES_NAME(static_cast<std::size_t>(index)).view());
        switch (flag) {
        case 2: title = "m(" + name + ")/mol.kg|5-1|6"; break;
        case 4: title = "x(" + name + ")"; break;
        case 5: title = "p(" + name + ")/atm."; break;
        case 22: title = "log|710|8 m(" + name + ")"; break;
        case 52: title = "log|710|8 p(" + name + ")"; break;
        default: title = "n(" + name + ")"; break;
        }
    }
    if (composition) {
        if (!continuation) {
            FText<20> first, second;
            if (read_record("(1X,A20,1X,A20)", lines, {first, second}).status != READ_OK) {
                ERROR = 1;
                return;
            }
            if (first.is_blank()) first = "COMPOSITION ONE";
            if (second.is_blank()) second = "COMPOSITION TWO";
            title = " " + trimmed(first.view()) + " to " + trimmed(second.view()) +
                    (d.GD_MASS_BASIS == 1 ? " (stepping in mass)" : " (stepping in moles)");
            // The block needs 2m + 4 entries behind the h existing ones. With h = 0 and m = 2:
            // entries 1 and 2 head the start, 3 and 4 hold the start amounts, 5 and 6 head the
            // end, 7 and 8 hold the end amounts.
            const int h = d.GD_NSETTING, m = ACTIVE;
            if (m < 1 || h + 2 * m + 4 > GRAPH_DATA::MAX_SETTINGS) {
                ERROR = 2;
                return;
            }
            const float marker = d.GD_MARKER;
            set_entry(h + 1, "STARTING COMPOSITION", marker);
            set_entry(h + 2, first.view(), marker);
            set_entry(h + m + 3, "FINAL COMPOSITION", marker);
            set_entry(h + m + 4, second.view(), marker);
            // Only the two start headings are counted yet; the end headings are already stored but
            // lie beyond the count until the last component is read.
            d.GD_NSETTING = h + 2;
            g_setting.next_entry = h + 3;
            g_setting.members = m;
            g_setting.title = title;
            // Passing this KIND back in makes the next call a continuation, which reuses the block
            // opened here.
            KIND = -3;
        }
        const int e = g_setting.next_entry, m = g_setting.members;
        if (e < 1 || e + m + 2 > GRAPH_DATA::MAX_SETTINGS) {
            ERROR = 2;
            return;
        }
        const std::string name = component_title(index);
        const std::string entry_title = d.GD_MASS_BASIS == 1 ? " mass(" + name + ")/kg" : " n(" + name + ")/mol";
        double start = 0.0, end = 0.0;
        if (read_list(lines, {start, end}).status != READ_OK || !finite_all({start, end})) {
            ERROR = 1;
            return;
        }
        set_entry(e, entry_title, static_cast<float>(start));
        // The end amount lies m + 2 entries after its start amount: the m amounts of the start
        // half plus the two end headings.
        set_entry(e + m + 2, entry_title, static_cast<float>(end));
        ++g_setting.next_entry;
        // The count grows with the start amounts and jumps to the end of the block at the
        // component numbered GD_NCOMP.
        d.GD_NSETTING = std::max(d.GD_NSETTING, e);
        if (index == d.GD_NCOMP) d.GD_NSETTING = e + m + 2;
        if (index != 1) return;
        // The abscissa is the fraction of the way from start to end, set once with component 1: n
        // = -5 gives 0, 0.25, 0.5, 0.75, 1. A single step uses increment 0, which avoids a
        // division by zero.
        if (n >= 0 || !equal_steps(-n, 0.0, 1.0, -n > 1 ? 1.0 / (-n - 1) : 0.0)) {
            ERROR = n >= 0 ? 1 : 2;
            return;
        }
        d.GD_ABSCISSA_TITLE = g_setting.title;
        return;
    }
    g_setting.title = title;
    if (n == 1) {
        float v = 0.0f;
        if (read_list(lines, {v}).status != READ_OK) {
            ERROR = 1;
            return;
        }
        // A value that is not finite is stored as the marker, and a temperature or pressure is
        // then listed as "T is FREE" or "P is FREE".
        if (!std::isfinite(v)) v = d.GD_MARKER;
        std::string entry = title.substr(0, 20);
        if (v == d.GD_MARKER && (entry.rfind("T/", 0) == 0 || entry.rfind("P/", 0) == 0))
            entry = entry.substr(0, 1) + " is FREE";
        VALUE = v;
        if (!add_graph_setting(entry, v)) ERROR = 2;
        return;
    }
    if (n > 1) {
        if (n > GRAPH_DATA::MAX_POINTS) {
            ERROR = 2;
            return;
        }
        // Sized in full before the targets are collected, because a later resize would move the
        // elements that the read fills.
        std::vector<double> values(static_cast<std::size_t>(n), 0.0);
        ReadTargets targets;
        for (double& x : values) targets.emplace_back(x);
        if (read_list(lines, targets).status != READ_OK) {
            ERROR = 1;
            return;
        }
        for (int i = 1; i <= n; ++i) {
            const double x = values[static_cast<std::size_t>(i - 1)];
            // A bad number in an explicit list costs only its own point; the other points keep
            // their positions.
            d.GD_ABSCISSA(static_cast<std::size_t>(i)) = std::isfinite(x) ? x : static_cast<double>(d.GD_MARKER);
        }
        d.GD_NPOINT = n;
    } else {
        // Stepping one component changes the balance component as well, so an entry such as "x(Fe)
        // to balance" carries the marker instead of a fixed value.
        if (KIND == 3 && balance) {
            const std::string b = component_title(d.GD_BALANCE_COMP);
            if (!add_graph_setting((flag != 0 ? "w(" : "x(") + b + ") to balance", d.GD_MARKER)) {
                ERROR = 2;
                return;
            }
        }
        double first = 0.0, last = 0.0, step = 0.0;
        if (read_list(lines, {first, last, step}).status != READ_OK || !finite_all({first, last, step})) {
            ERROR = 1;
            return;
        }
        if (!equal_steps(-n, first, last, step)) {
            ERROR = 2;
            return;
        }
    }
    if (KIND == 2 && is_true(d.GD_PRESSURE_AXIS)) d.GD_VOLUME_KIND = 2;
    d.GD_ABSCISSA_TITLE = title;
}

// LIST must have room for MAX_NUMBERS values. MODE is set only once the text is accepted, so after
// a rejection it is 0 and LIST may hold leftovers.
void KV_SELSPE(std::string_view TEXT, std::int32_t* LIST, std::int32_t& MODE) {
    MODE = 0;
    const std::string text = trimmed(TEXT);
    auto number = [](std::string_view s, long& out) {
        const std::string t = trimmed(s);
        if (t.empty()) return false;
        COMMAND_STATE& cs = command_state();
        // The shared error code is put back after the trial conversion, so text that is not a
        // number leaves no error behind. The 1e9 bound keeps the value within 32 bits, and the
        // cast drops a fraction.
        const int saved = cs.ERROR_CODE;
        const float v = SGUCTR(t);
        const bool ok = cs.ERROR_CODE == 0 && std::isfinite(v) && std::fabs(v) < 1e9f;
        cs.ERROR_CODE = saved;
        if (ok) out = static_cast<long>(v);
        return ok;
    };
    long first = 0;
    // The first character alone must read as a number, which turns away text starting with a
    // letter.
    if (text.empty() || !number(text.substr(0, 1), first)) return;
    const std::size_t colon = text.find(':');
    // "3:7" stores 3 and 7; the two numbers need not be in ascending order.
    if (colon != std::string::npos && text.front() != ':' && text.back() != ':') {
        long a = 0, b = 0;
        if (!number(text.substr(0, colon), a) || a < 1) return;
        LIST[0] = static_cast<std::int32_t>(a);
        if (!number(text.substr(colon + 1), b) || b < 1) return;
        LIST[1] = static_cast<std::int32_t>(b);
        MODE = -2;
        return;
    }
    int count = 0;
    std::size_t start = 0;
    // The added comma lets the loop close the last item like the others. An empty item, as in
    // "2,,5", rejects the whole text.
    const std::string scan = text + ",";
    for (std::size_t i = 0; i < scan.size(); ++i) {
        if (scan[i] != ',') continue;
        const std::string item = scan.substr(start, i - start);
        start = i + 1;
        long v = 0;
        if (trimmed(item).empty()) return;
        if (number(item, v) && v >= 1) {
            if (count >= SELECTION_REQUEST::MAX_NUMBERS) return;
            LIST[count++] = static_cast<std::int32_t>(v);
            continue;
        }
        // Searching from the second character keeps a leading minus sign from being taken for the
        // dash of a range.
        const std::size_t dash = item.find('-', 1);
        if (dash == std::string::npos || dash + 1 >= item.size()) return;
        long k = 0, l = 0;
        // A range must ascend: "5-8" is accepted, "8-5" and "5-5" are not.
        if (!number(item.substr(0, dash), k) || !number(item.substr(dash + 1), l) || k < 1 || l < 1 || k >= l) return;
        // The whole range is checked before any of it is stored. "2,5-8,11" ends as 2, 5, 6, 7, 8,
        // 11 with MODE 6.
        if (count + (l - k + 1) > SELECTION_REQUEST::MAX_NUMBERS) return;
        for (long j = k; j <= l; ++j) LIST[count++] = static_cast<std::int32_t>(j);
    }
    MODE = count;
}

}  // namespace kv
