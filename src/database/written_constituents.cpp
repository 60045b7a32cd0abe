// The written species list of the system data file builder: the species
// exactly as the file lists them, with their species checks. Quasichemical
// phases list bond pairs, phases of the coordination-number form pairs
// weighted by coordination numbers, IRSID cellular phases species per one
// oxygen with their exchange pairs, sublattice phases their constituents.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/builder_steps.h"
#include "database/builder_support.h"
#include "database/database_records.h"
#include "database/phase_type_checks.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/units_dates.h"

namespace kv::builder {

namespace {

constexpr double AMOUNT_TOLERANCE = 1.0e-6;
constexpr std::string_view SPECIES_ABSENT_LINE = "******** SPECIES CLASSIFIED ABSENT ********";
/// Added to the charge of a gas species in the gas and aqueous species table.
constexpr double GAS_MARK = 1000.0;

using Row = std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS>;

std::string label_text(int p) { return trimmed(label(p).view()); }

/// The class-1 species of phase P in the order of the species reference list.
std::vector<int> phase_species(const SEARCH_REFERENCES& refs, int p) {
    std::vector<int> out;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s)
        if (sd().SPECIES_CLASS(at(s)) == 1 && phase_of(refs, s) == p) out.push_back(s);
    return out;
}

/// "A" of the species name A<L> (the text before its first "<").
std::string own_name(int s) { return up_to(species_name(s).view(), '<'); }

WRITTEN_ENTRY entry(std::string_view name, int p, const Row& row) {
    WRITTEN_ENTRY e;
    e.NAME = name;
    e.PHASE = p;
    e.ROW = row;
    return e;
}

void phase_gone(int p) {
    sd().PHASE_CLASS(at(p)) = 0;
    bd().ITEM_COUNT[at(p)] = 0;
    --bd().PRESENT_PHASES;
}

void species_gone(int s, std::string_view warning) {
    screen_record("(1X,2A,/,1X,A)", {warning, species_name(s).str(), SPECIES_ABSENT_LINE});
    sd().SPECIES_CLASS(at(s)) = 0;
}

// Step 3: a quasichemical phase lists its bond pairs.
bool quasichemical_phase(const SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    std::vector<int> valid;
    std::vector<Row> rows;
    double second = 0.0;
    for (const int s : phase_species(refs, p)) {
        const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(s));
        bool ok = data_code_format(r.DATA_CODE) != 0 && read_dataset(r.DATA_CODE, r.FIRST_RECORD) == DATASET_OK;
        const std::array<double, 3> x = magnetic_values();
        if (ok) ok = dataset_buffer().EXTRA_CODE == 1 && x[0] > AMOUNT_TOLERANCE && x[1] > AMOUNT_TOLERANCE && x[2] < 0.0;
        if (ok && !valid.empty()) ok = std::fabs(x[1] - second) < AMOUNT_TOLERANCE;
        if (!ok) {
            species_gone(s, "WARNING: INVALID DATA FOR QUASI-CHEMICAL MODEL ");
            --b.ITEM_COUNT[at(p)];
            continue;
        }
        if (valid.empty()) second = x[1];
        Row row = stoichiometry_row(s);
        for (double& v : row) v = 2.0 * v / (x[0] * x[1]);
        valid.push_back(s);
        rows.push_back(row);
        if (!add_written(entry(own_name(s) + "-" + trimmed(species_name(s).view()), p, row))) return false;
    }
    if (valid.empty()) {
        phase_gone(p);
        return true;
    }
    if (valid.size() == 1) {
        label(p) = label(p).str().substr(2);
        return true;
    }
    for (std::size_t i = 0; i < valid.size(); ++i)
        for (std::size_t j = i + 1; j < valid.size(); ++j) {
            Row row{};
            for (std::size_t c = 0; c < row.size(); ++c) row[c] = 0.5 * (rows[i][c] + rows[j][c]);
            if (!add_written(entry(own_name(valid[i]) + "-" + trimmed(species_name(valid[j]).view()), p, row))) return false;
        }
    return true;
}

/// The charge of a species row: minus its number of the charge element.
double charge_of_row(const Row& row) {
    const DATAFILE_BUILDER& b = bd();
    if (b.CHARGE_ELEMENT == 0) return 0.0;
    const std::vector<double> amounts = element_amounts_of_row(row);
    return -amounts[at(b.CHARGE_ELEMENT)];
}

/// The coordination number of the species whose dataset is in the buffer:
/// its property entry of kind 1 with one value.
bool coordination_number(int format, double& z) {
    if (format != 6) return false;
    const DATASET_BUFFER& d = dataset_buffer();
    int at_value = 1;
    for (int k = 1; k <= d.SUBGROUP_COUNT; ++k) {
        const int code = d.SUBGROUP(1, at(k)), count = d.SUBGROUP(2, at(k));
        if (code == 1 && count == 1) {
            z = d.SUBGROUP_VALUES(at(at_value));
            return true;
        }
        at_value += count;
    }
    return false;
}

// Step 4: phases without sublattices.
bool plain_phase(SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    std::vector<int> species = phase_species(refs, p);
    if (sd().PHASE_MODEL_NUMBER(at(p)) == 18) {
        int solvents = 0;
        for (const int s : species) {
            const std::string name = trimmed(species_name(s).view());
            if (name.size() >= 9 && begins(name, "SOLVENT_")) {
                ++solvents;
                species_name(s) = name.substr(8);
            }
        }
        if (solvents != 1) {
            screen_record("(1X,2A,/,1X,A)", {solvents == 0 ? "ERROR: NO SOLVENT FOR DILUTE SOLUTION PHASE "
                                                           : "ERROR: MORE THAN ONE SOLVENT FOR DILUTE SOLUTION PHASE ",
                                             label(p).str(), "       ******** PHASE CLASSIFIED ABSENT ********"});
            phase_gone(p);
            // An absent phase lists no species: the file's counts stay those of its phases.
            return true;
        }
    }
    const std::string l = label_text(p);
    const bool gas = begins(l, "GAS") || l == TEMPORARY_GAS_NAME;
    const bool gas_or_aqueous = gas || begins(l, "AQUEOUS");
    int first7 = 0;
    const bool coordination = IDTYPH(refs, p, first7) == 16;
    bool group = false;
    std::size_t head = 0;
    for (const int s : species) {
        const std::string name = trimmed(species_name(s).view());
        if (begins(name, "SOLVENT_")) species_name(s) = name.substr(8);
        WRITTEN_ENTRY e;
        if (coordination) {
            const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(s));
            const int format = data_code_format(r.DATA_CODE);
            double z = 0.0;
            if (read_dataset(r.DATA_CODE, r.FIRST_RECORD) != DATASET_OK || !coordination_number(format, z)) {
                screen_record("(1X,2A,/,10X,A)", {"WARNING: NO COORDINATION NUMBER FOR ", trimmed(species_name(s).view()),
                                                  "SPECIES CLASSIFIED ABSENT"});
                sd().SPECIES_CLASS(at(s)) = 0;
                continue;
            }
            const std::string full = trimmed(species_name(s).view());
            const std::size_t open = full.find('<');
            const std::string shown = open == std::string::npos || open == 0 ? full : full.substr(0, open) + "-" + full;
            Row row = stoichiometry_row(s);
            for (double& v : row) v = z != 0.0 ? 2.0 * v / z : 0.0;
            e = entry(shown, p, row);
            if (!group) {
                head = b.COORDINATION.size();
                b.COORDINATION.emplace_back(-p, 1);
                group = true;
            } else {
                ++b.COORDINATION[head].second;
            }
            b.COORDINATION.emplace_back(s, static_cast<std::int32_t>(z));
        } else {
            e = entry(species_name(s).view(), p, stoichiometry_row(s));
        }
        if (gas_or_aqueous) {
            e.GAS_AQUEOUS = true;
            e.GAS_AQUEOUS_VALUE = charge_of_row(stoichiometry_row(s)) + (gas ? GAS_MARK : 0.0);
        }
        if (!add_written(e)) return false;
    }
    return true;
}

/// The per-element numbers of a constituent entry, for the reordering.
struct Constituent {
    WRITTEN_ENTRY e;
    std::vector<double> elements;
};

/// The reordering rule of two constituents of one sublattice: true when P
/// and Q are to be exchanged.
bool constituents_exchange(const std::vector<double>& p, const std::vector<double>& q) {
    enum Who { NONE, P, Q };
    bool both_seen = false, conflict = false;
    Who smaller = NONE, owner = NONE;
    for (std::size_t e = 1; e < p.size() && e < q.size(); ++e) {
        const bool ip = std::fabs(p[e]) > AMOUNT_TOLERANCE, iq = std::fabs(q[e]) > AMOUNT_TOLERANCE;
        if (!both_seen) {
            if (ip && iq) both_seen = true;
            else if (ip != iq) return iq;
            if (!both_seen) continue;
        }
        if (owner != NONE && ((ip && iq) || (owner == P ? (iq && !ip) : (ip && !iq)))) conflict = true;
        if (ip && iq && smaller == NONE && std::fabs(p[e] - q[e]) > AMOUNT_TOLERANCE) smaller = p[e] < q[e] ? P : Q;
        if (ip != iq && owner == NONE) owner = ip ? P : Q;
    }
    if (owner == NONE) return smaller == Q;
    if (owner == P) return !conflict;
    return conflict;
}

// Step 5: a sublattice phase lists its constituents.
bool sublattice_phase(int p, const std::vector<std::int32_t>& colons) {
    DATAFILE_BUILDER& b = bd();
    const std::string l = label(p).str();
    const std::size_t cut = std::min(l.find('*'), l.find(':'));
    const std::string short_label = trimmed(l.substr(0, cut));
    const int n = static_cast<int>(colons.size());
    const std::string t = trimmed(l);
    std::vector<double> sites(at(n + 1), 0.0);
    for (int s = 1; s <= n; ++s) {
        const std::size_t from = at(colons[at(s - 1)]);
        const std::size_t to = s < n ? at(colons[at(s)] - 1) : t.size();
        COMMAND_STATE& cs = command_state();
        const int code = cs.ERROR_CODE;
        sites[at(s)] = SGUCTR(std::string_view(t).substr(from, to - from));
        cs.ERROR_CODE = code;
    }
    std::vector<std::vector<Constituent>> lattice(at(n + 1));
    for (int s = 1; s <= n; ++s)
        for (const SUBLATTICE_ENTRY& se : b.SUBLATTICE_SPECIES) {
            if (se.PHASE != p || se.SUBLATTICE != s) continue;
            std::string name = trimmed(se.NAME.view());
            for (std::size_t z = name.find("Zz"); z != std::string::npos; z = name.find("Zz")) name.replace(z, 2, "Va");
            const std::string formula = up_to(name, ':');
            Constituent c;
            c.elements = element_amounts_of_formula(formula);
            const std::size_t open = name.find('<');
            c.e = entry(name.substr(0, open + 1) + short_label + ">", p, components_of_elements(c.elements));
            c.e.CONSTITUENT = true;
            c.e.CHARGE = b.CHARGE_ELEMENT == 0 ? 0.0 : -c.elements[at(b.CHARGE_ELEMENT)];
            lattice[at(s)].push_back(c);
        }
    for (int s = 1; s <= n; ++s) {
        std::vector<Constituent>& list = lattice[at(s)];
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j)
                if (constituents_exchange(list[i].elements, list[j].elements)) std::swap(list[i], list[j]);
    }
    // Vacancy test of a label without "*": one vacancy that the charges do not need.
    int vacancies = 0;
    std::size_t vacancy_at = 0;
    double charge_sum = 0.0;
    if (!contains(l, "*")) {
        const std::size_t first = b.WRITTEN.size();
        std::size_t position = first;
        for (int s = 1; s <= n && vacancies < 2; ++s) {
            const std::vector<Constituent>& list = lattice[at(s)];
            double lattice_charge = 0.0;
            for (std::size_t k = 0; k < list.size() && vacancies < 2; ++k, ++position) {
                const std::string name = trimmed(list[k].e.NAME.view());
                const bool vacancy = begins(name, "Va:");
                if (vacancy) {
                    if (list.size() >= 2) {
                        ++vacancies;
                        vacancy_at = position;
                    }
                    continue;
                }
                const std::size_t slash = name.find('/');
                if (slash == std::string::npos) {
                    vacancies = 2;
                    break;
                }
                COMMAND_STATE& cs = command_state();
                const int code = cs.ERROR_CODE;
                const double q = SGUCTR(std::string_view(name).substr(slash + 1, name.find(':') - slash - 1));
                cs.ERROR_CODE = code;
                const double expected = begins(trimmed(list[0].e.NAME.view()), "Va:") ? 0.0 : lattice_charge;
                if (k == 0) lattice_charge = q;
                else if (std::fabs(q - expected) > AMOUNT_TOLERANCE) vacancies = 2;
            }
            if (vacancies < 2) charge_sum += lattice_charge * sites[at(s)];
        }
    }
    for (int s = 1; s <= n; ++s)
        for (const Constituent& c : lattice[at(s)])
            if (!add_written(c.e)) return false;
    if (vacancies == 1 && std::fabs(charge_sum) <= AMOUNT_TOLERANCE)
        b.SPECIES_ABSENT.push_back(static_cast<std::int32_t>(vacancy_at));
    return true;
}

// Step 6: an IRSID cellular phase lists its species per oxygen and their exchange pairs.
bool cellular_phase(SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    const int E = static_cast<int>(b.ELEMENTS.size());
    struct Cell {
        int s;
        std::vector<double> amounts;
    };
    std::vector<Cell> cells;
    for (const int s : phase_species(refs, p)) {
        std::vector<double> a = element_amounts_of_row(stoichiometry_row(s));
        if (b.OXYGEN == 0 || std::fabs(a[at(b.OXYGEN)] - 1.0) > AMOUNT_TOLERANCE) {
            species_gone(s, "WARNING: OXYGEN STOICHIOMETRY NOT UNITY FOR");
            continue;
        }
        int cations = 0;
        for (int j = 1; j <= E; ++j) {
            if (j == b.OXYGEN || std::fabs(a[at(j)]) <= AMOUNT_TOLERANCE) continue;
            ++cations;
            a[at(b.OXYGEN)] = a[at(j)];
        }
        if (cations != 1) {
            species_gone(s, "WARNING: INVALID SPECIES FOR IRSID CELLULAR MODEL");
            continue;
        }
        cells.push_back({s, a});
    }
    if (cells.empty()) {
        phase_gone(p);
        return true;
    }
    auto before = [&](const Cell& x, const Cell& y) {
        const double dx = x.amounts[at(b.OXYGEN)], dy = y.amounts[at(b.OXYGEN)];
        if (std::fabs(dx - dy) >= AMOUNT_TOLERANCE) return dx < dy;
        for (int j = 1; j <= E; ++j)
            if (std::fabs(x.amounts[at(j)] - y.amounts[at(j)]) > AMOUNT_TOLERANCE) return x.amounts[at(j)] > y.amounts[at(j)];
        return false;
    };
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
            if (!before(cells[i + 1], cells[i])) continue;
            exchange_species(refs, cells[i].s, cells[i + 1].s);
            std::swap(cells[i].amounts, cells[i + 1].amounts);
            exchanged = true;
        }
    }
    for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
        INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
        if (std::abs(rec.PHASE) == p && rec.SPECIES(1) > rec.SPECIES(2)) std::swap(rec.SPECIES(1), rec.SPECIES(2));
    }
    std::vector<std::string> names;
    const std::size_t first = b.WRITTEN.size();
    for (const Cell& c : cells) {
        const double x = c.amounts[at(b.OXYGEN)];
        std::string name = ">**" + trimmed(species_name(c.s).view());
        for (int d = 1; d <= 8; ++d) {
            const double q = std::round(d * x);
            if (std::fabs(d * x - q) < AMOUNT_TOLERANCE) {
                name = ">" + INT2CHAR_SIZE(static_cast<std::int32_t>(q), 1) + INT2CHAR_SIZE(d, 1) + trimmed(species_name(c.s).view());
                break;
            }
        }
        names.push_back(name);
        if (!add_written(entry(name, p, stoichiometry_row(c.s)))) return false;
    }
    if (cells.size() >= 2)
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                Row row{};
                for (std::size_t c = 0; c < row.size(); ++c) row[c] = b.WRITTEN[first + i].ROW[c] + b.WRITTEN[first + j].ROW[c];
                const std::string a = names[i].size() > 3 ? up_to(names[i].substr(3), '<') : std::string();
                const std::string c = names[j].size() > 3 ? names[j].substr(3) : std::string();
                if (!add_written(entry(">EX" + a + c, p, row))) return false;
            }
    return true;
}

// Step 7: the mixed pairs of a phase of the coordination-number form.
bool coordination_pairs(const SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    std::size_t head = b.COORDINATION.size();
    for (std::size_t k = 0; k < b.COORDINATION.size(); ++k)
        if (b.COORDINATION[k].first == -p) head = k;
    if (head == b.COORDINATION.size()) return true;
    const int n = b.COORDINATION[head].second;
    if (n < 2) return true;
    b.MIXED_PAIRS += n * (n - 1) / 2;
    std::vector<std::pair<int, int>> group(b.COORDINATION.begin() + static_cast<std::ptrdiff_t>(head + 1),
                                           b.COORDINATION.begin() + static_cast<std::ptrdiff_t>(head + 1 + at(n)));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int si = group[at(i)].first, sj = group[at(j)].first;
            const std::string name = own_name(si) + "-" + trimmed(species_name(sj).view());
            int zi = group[at(i)].second, zj = group[at(j)].second;
            bool found = false;
            for (int r = 1; r <= refs.BINARY_COUNT && !found; ++r) {
                const INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
                if (rec.PHASE != p || data_code_format(rec.DATA_CODE) != 16 || rec.SPECIES(1) != si || rec.SPECIES(2) != sj)
                    continue;
                found = true;
                if (read_dataset(rec.DATA_CODE, rec.FIRST_RECORD) != DATASET_OK) {
                    found = false;
                    break;
                }
                const DATASET_BUFFER& d = dataset_buffer();
                const int terms = d.NRANGE >= 1 ? d.NTERM(1) : 0;
                const int start = d.NRANGE >= 1 ? d.RANGE_START(1) : 1;
                if (terms >= 2) {
                    zi = static_cast<int>(d.SLOT(2, at(start)));
                    zj = static_cast<int>(d.SLOT(2, at(start + 1)));
                } else if (terms == 1) {
                    zi = zj = static_cast<int>(d.SLOT(2, at(start)));
                    screen_record("(1X,2A,/,10X,A)", {"WARNING: ONLY ONE COORDINATION NUMBER FOR ", name, "VALUE HAS BEEN REPEATED"});
                } else {
                    found = false;
                }
            }
            if (!found)
                screen_record("(1X,2A,/,10X,A)", {"WARNING: NO COORDINATION NUMBERS FOR ", name, "UNARY VALUES USED"});
            b.COORDINATION.emplace_back(zi, zj);
            Row row{};
            const Row ri = stoichiometry_row(si), rj = stoichiometry_row(sj);
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] = (zi != 0 ? ri[c] / zi : 0.0) + (zj != 0 ? rj[c] / zj : 0.0);
            if (!add_written(entry(name, p, row))) return false;
        }
    return true;
}

}  // namespace

bool build_written_species(SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    FText<20> stamp;
    DATIME_EX(stamp);
    b.HEAD_LINE = " DATAFILE = " + trimmed(OSUNAM(b.OUTPUT_UNIT).view().substr(0, 80)) + " -  CREATED " + stamp.str();
    b.WRITTEN.clear();
    b.COORDINATION.clear();
    b.SPECIES_ABSENT.clear();
    b.MIXED_PAIRS = 0;
    b.PRESENT_PHASES = 0;
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p)
        if (sd().PHASE_CLASS(at(p)) != 0 && b.ITEM_COUNT[at(p)] >= 1 && !begins(label(p).view(), "D#")) ++b.PRESENT_PHASES;
    for (const int p : b.PHASE_ORDER) {
        if (sd().PHASE_CLASS(at(p)) == 0 || b.ITEM_COUNT[at(p)] < 1) continue;
        const std::string l = label_text(p);
        bool ok = true;
        if (begins(l, "<")) {
            ok = quasichemical_phase(refs, p);
        } else if (begins(l, ">")) {
            ok = cellular_phase(refs, p);
        } else {
            std::int32_t count = 0;
            Array1<std::int32_t, PHASE_SEARCH_NAME_WIDTH> positions{};
            MINDEX(label(p).view(), ":", count, positions);
            std::vector<std::int32_t> colons(positions.data(), positions.data() + std::min<int>(count, PHASE_SEARCH_NAME_WIDTH));
            ok = count >= 1 ? sublattice_phase(p, colons) : plain_phase(refs, p);
        }
        if (ok) ok = coordination_pairs(refs, p);
        if (!ok) return false;
    }
    return true;
}

}  // namespace kv::builder
