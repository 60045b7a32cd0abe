/*
 * Prints a numbered table of the phases or species, then repeats a keyboard question until the
 * reply names a present entry or the input ends. The number of entries comes from the initial
 * state, while the two spans may be shorter, so each index is tested against the span's size
 * before it is used.
 */
#include "modules/calculation/phase_prompt.h"

#include <algorithm>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

void PSGRPH(std::int32_t KIND, std::int32_t& CHOSEN, std::span<const std::int32_t> PRESENT,
            std::span<const FText<20>> NAMES) {
    constexpr int PER_LINE = 3;
    const COMMAND_STATE& cs = command_state();
    const int screen = cs.SCREEN_UNIT;
    const bool phases = KIND == 1;
    const int count = phases ? INIT_NO_OF_PHASES() : INIT_NO_OF_SPECIES();
    const std::string what = phases ? "PHASE" : "SPECIES";

    unit_write_line(screen, " ");
    // With 7 entries the rows begin at 1, 4 and 7, and the last row holds a single entry.
    for (int first = 1; first <= count; first += PER_LINE) {
        RecordItems row;
        for (int i = first; i <= std::min(count, first + PER_LINE - 1); ++i) {
            row.emplace_back(i);
            row.emplace_back(static_cast<std::size_t>(i) <= NAMES.size() ? NAMES[static_cast<std::size_t>(i) - 1]
                                                                         : FText<20>());
        }
        unit_write_line(screen, write_record("(1X,3(I3,1X,A20))", row));
    }

    // The range tests stand before the flag is read: a reply of 0 would otherwise turn i - 1 into
    // a huge unsigned index.
    auto present = [&](std::int32_t i) {
        return i >= 1 && i <= count && static_cast<std::size_t>(i) <= PRESENT.size() &&
               PRESENT[static_cast<std::size_t>(i) - 1] != 0;
    };
    while (true) {
        unit_write_line(screen, "");
        unit_write_line(screen, "");
        OSCRLF(what + " NUMBER ?");
        unit_flush(screen);
        // Starts each round at 0, which is never a present number, so an earlier reply cannot
        // carry over.
        std::int32_t answer = 0;
        const ReadResult r = read_list(cs.KEYBOARD_UNIT, {answer});
        if (r.status == READ_OK && present(answer)) {
            CHOSEN = answer;
            return;
        }
        if (r.status == READ_BAD_VALUE) {
            unit_write_line(screen, "");
            unit_write_line(screen, " INVALID INPUT");
        } else if (r.status == READ_OK) {
            unit_write_line(screen, "");
            unit_write_line(screen, " " + what + " NOT PRESENT");
        } else {
            // The end of the input (or a failed read): nobody is left to answer.
            CHOSEN = 0;
            return;
        }
    }
}

}  // namespace kv
