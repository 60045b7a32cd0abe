// RDF16 and NEWRDF16: the block of a fixed-sublattice phase with chemical
// ordering (model 16) into MODEL16 of the store, in the older form (data
// format types 10 and 60, read by RDF16) and in the chemical-ordering form
// (1, 11 and 61, read by NEWRDF16). Both describe the phase twice, one set
// after the other in the same spaces:
//   the ordered set: NSUB sublattices as read, the first NSUB - 1 (the
//   ordering sublattices) with the same c1 constituents and site numbers
//   summing to one, the last with cL of its own;
//   the disordered set: two sublattices, the ordering ones merged (c1
//   constituents, the summed site number) and the last.
// Per set: I1 NSUB, the counts, the charge flag (0), the further-data flag
// and the sections (sublattice_sections.h); R1 the site numbers, the end
// members' ranges, the sections' coefficients; IT the magnetic switch,
// then in step with I1 the magnetic items; RT the magnetic factor, then the
// terms; IPV the pressure switch (the older form's disordered set has none),
// the end members' counts, the binary records. The ordered set's end
// members are read by RDUN5; the disordered set's by RDUNC5 (older form:
// magnetic and pressure parts only) or NEWRDUNC5 (their ranges as well).
// The disordered set's constituent c1 + j is the phase's last-sublattice
// species j, species (NSUB - 1) c1 + j of the phase; its marks are its
// numbers plus 1000.
#include <string>

#include "datafile/block_reader.h"
#include "datafile/datafile_lines.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/sublattice_names.h"
#include "datafile/sublattice_sections.h"
#include "frame/number_text.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 16;
constexpr int MAX_PHASES16 = DIR0_MODEL16.PHASES;
constexpr int MAX_SUBLATTICES16 = DATAFILE_STATE::MAX_SUBLATTICES;
constexpr double SITE_SUM_LOW = 0.9999999999, SITE_SUM_HIGH = 1.0000000001;
constexpr int DISORDERED_MARK_SHIFT = 1000;

constexpr ReaderMessages MESSAGES{" ***FAIL in RDF16, Array size for Chemical Ordering\n Model data too small",
                                  " ***FAIL in RDF16, Chemical Ordering Model data\n number of coefficients wrong",
                                  " ***FAIL IN RDF16, end of file read", " ***FAIL IN RDF16, read error"};
constexpr const char* ORDERING_MODEL = " ***FAIL IN RDF16, Chemical Ordering Model\n";

class Block : public BlockReader, SpaceCursors {
public:
    Block(int nspk, int niftk, bool newer)
        : BlockReader(MESSAGES), m_(model_data_store().MODEL16), nspk_(nspk), niftk_(niftk), newer_(newer) {}
    /// The entry checks; false when the block is refused before any read.
    bool enter(int& ntdepk);
    void read_sets();

private:
    MODEL16_DATA& m_;
    int nspk_, niftk_;
    bool newer_;
    std::size_t previous_ = 0;
    int nsub_ = 0, ordered_nsub_ = 0, nend_ = 1;
    int ncon_[MAX_SUBLATTICES16] = {0, 0, 0, 0, 0};
    double sites_[MAX_SUBLATTICES16] = {0, 0, 0, 0, 0};
    int c1_ = 0, cl_ = 0;
    double site_sum_ = 0.0, site_last_ = 0.0;
    std::int32_t magnetic_ = 0, pressure_ = 0;
    double factor_ = 0.0;
    std::string tag_;

    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), IDI116, i1, v); }
    bool put_it(std::int32_t v) { return put(pool_of(m_.IT), IDIT16, it, v); }
    bool put_ipv(std::int32_t v) { return put(pool_of(m_.IPV), IDIPV16, ipv, v); }
    bool put_rt(double v) { return put(pool_of(m_.RT), IDRT16, rt, v); }
    /// Appends ":" and the site number's short text to the phase tag.
    void tag_site(double site) {
        tag_ = tag_.substr(0, static_cast<std::size_t>(LEN79(tag_))) + ":" +
               SGURTC(static_cast<float>(site)).trimmed_str();
    }
    void begin_tag(std::string_view name) {
        tag_ = "<" + std::string(trim_right(name));
        tag_ = tag_.substr(0, 80);
    }
    void end_tag() { tag_ = tag_.substr(0, static_cast<std::size_t>(LEN79(tag_))) + ">"; }
    void echo_sublattice(int n, double site) {
        echo("");
        echo(" !(   Number of species in sublattice and number of sites = )" + fmt("(I3,1P,E15.7)", {n, site}));
    }
    bool ordered_sublattices();
    bool disordered_sublattices();
    bool charge_flag(bool read_it);
    bool excess(int set);
};

bool Block::enter(int& ntdepk) {
    ds_.GFAIL = 0;
    reader::begin_phase_entries(MODEL);
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1))
        return fail(" ***FAIL in RDF16, Chemical Ordering data\n NIFTK should increase by 1");
    m_.LAST_NIFTK = niftk_;
    if (newer_) {
        if (ntdepk >= 10) ntdepk -= 10;
        if (ntdepk != 1 && ntdepk != 51) return fail(" ***FAIL in RDF16, NTDEPK should be 11 OR 61");
    } else {
        ntdepk -= 10;
    }
    if (niftk_ - 1 > MAX_PHASES16) return fail(MESSAGES.capacity);
    previous_ = static_cast<std::size_t>(niftk_ - 1);
    SpaceCursors::operator=(cursors_after(m_, static_cast<int>(previous_) + 1));
    return true;
}

bool Block::ordered_sublattices() {
    std::int32_t nsub = 0;
    if (!read(nsub)) return false;
    echo("");
    echo(" !(   Number of sublattices = )" + fmt("(I3)", {nsub}));
    if (!put_i1(nsub)) return false;
    if (nsub > MAX_SUBLATTICES16) return fail(MESSAGES.capacity);
    nsub_ = nsub;
    begin_tag(without_phase_bars(current_phase_name()).substr(0, 20));
    site_sum_ = 0.0;
    nend_ = 1;
    int species = 0;
    for (int l = 1; l <= nsub_; ++l) {
        std::int32_t n = 0;
        double site = 0.0;
        if (!read_done(read_free_form(unit(), {n, site}))) return false;
        if (!put(pool_of(m_.R1), IDR116, r1, site)) return false;
        if (l == 1) c1_ = n;
        if (l == nsub_) cl_ = n;
        // Every sublattice holds constituents, the ordering ones as many as the first.
        if (n < 1 || (l > 1 && l < nsub_ && n != c1_)) return fail(std::string(ORDERING_MODEL) + " Sublattice structure wrong");
        ncon_[l - 1] = n;
        sites_[l - 1] = site;
        if (l == nsub_)
            site_last_ = site;
        else
            site_sum_ += site;
        tag_site(site);
        echo_sublattice(n, site);
        if (!put_i1(n)) return false;
        nend_ *= n;
        species += n;
    }
    if (site_sum_ < SITE_SUM_LOW || site_sum_ > SITE_SUM_HIGH)
        return fail(std::string(ORDERING_MODEL) + " First sublattice site ratios do not sum to one");
    // The phase's species are the ordered set's constituents.
    if (species != nspk_) return fail(std::string(ORDERING_MODEL) + " Sublattice structure wrong");
    return true;
}

bool Block::disordered_sublattices() {
    nsub_ = 2;
    echo("");
    echo(" !(   Number of sublattices = )" + fmt("(I3)", {2}));
    if (!put_i1(2)) return false;
    begin_tag(current_phase_name());
    nend_ = 1;
    const int counts[2] = {c1_, cl_};
    const double sites[2] = {site_sum_, site_last_};
    for (int l = 0; l < 2; ++l) {
        if (!put(pool_of(m_.R1), IDR116, r1, sites[l])) return false;
        ncon_[l] = counts[l];
        sites_[l] = sites[l];
        tag_site(sites[l]);
        echo_sublattice(counts[l], sites[l]);
        if (!put_i1(counts[l])) return false;
        nend_ *= counts[l];
    }
    return true;
}

bool Block::charge_flag(bool read_it) {
    std::int32_t charged = 0;
    if (read_it && !read(charged)) return false;
    echo(" $(Number zero if no charged species, nonzero else)" + fmt("(I2)", {charged}));
    if (!put_i1(charged)) return false;
    if (charged != 0) return fail(std::string(ORDERING_MODEL) + " Charged species not allowed with this model");
    return true;
}

bool Block::excess(int set) {
    SublatticeSet s = sublattice_set(*this, m_, DIR0_MODEL16, *this);
    s.magnetic = magnetic_;
    s.pressure = pressure_;
    s.nsub = nsub_;
    s.ncon = ncon_;
    // The disordered set's last-sublattice constituent c1 + j names the
    // phase's species (NSUB - 1) c1 + j.
    s.name_shift = set == 2 ? (ordered_nsub_ - 2) * c1_ : 0;
    s.mark_shift = set == 2 ? DISORDERED_MARK_SHIFT : 0;
    s.tag = tag_;
    return read_excess_sections(s);
}

void Block::read_sets() {
    // The ordered set.
    if (!ordered_sublattices()) return;
    ordered_nsub_ = nsub_;
    end_tag();
    NMUNR2(tag_, nsub_, ncon_, sites_, 5);
    if (!charge_flag(true)) return;
    if (it > IDIT16 || rt > IDRT16) {
        fail(MESSAGES.capacity);
        return;
    }
    if (!read(magnetic_) || !put_it(magnetic_)) return;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    if (ipv > IDIPV16) {
        fail(MESSAGES.capacity);
        return;
    }
    if (!read(pressure_) || !put_ipv(pressure_)) return;
    echo(" !(Number one if pressure, two if volume dependent, zero else)" + fmt("(I4)", {pressure_}));
    // The chemical-ordering form evaluates the pressure form of the terms
    // only: a volume series after the binaries' pressure terms would be read
    // out of step.
    if (newer_ && pressure_ != 0 && pressure_ != 1) {
        fail(" ***FAIL in RDF16, IPV must be 0 or 1");
        return;
    }
    if (magnetic_ != 0) {
        if (!read(factor_) || !put_rt(factor_)) return;
        echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor_}));
        const int p = ds_.PHASES_READ;
        if (p >= 1 && p <= TAGGED_PARAMETER_STORE::MAX_PHASES) tag_store().MAG_FACTOR(static_cast<std::size_t>(p)) = factor_;
    }
    ds_.SUBLATTICE_COUNT = nsub_;
    for (int s = 0; s < MAX_SUBLATTICES16; ++s)
        ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = s < nsub_ ? ncon_[s] : 0;
    const int in = unit(), out = listing(), pr = print();
    int status = 0;
    RDUN5(in, out, pr, nend_, IDI216, IDR116, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT16, IDIB16, IDRT16,
          IDRB16, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_, IDIPV16,
          IDRPV16, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    if (!status_done(status) || !excess(1)) return;

    // The disordered set.
    if (!disordered_sublattices()) return;
    end_tag();
    if (!charge_flag(false)) return;
    if (!put_it(magnetic_)) return;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic_}));
    if (newer_ && !put_ipv(pressure_)) return;
    if (magnetic_ != 0) {
        if (!put_rt(factor_)) return;
        echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor_}));
    }
    const int shift = (ordered_nsub_ - 2) * c1_;
    (newer_ ? NEWRDUNC5 : RDUNC5)(c1_, cl_, shift, tag_, in, out, pr, nend_, IDI216, IDR116, i2, r1, pool_of(m_.I2),
                                  pool_of(m_.R1), status, IDIT16, IDIB16, IDRT16, IDRB16, it, ib, rt, rb,
                                  pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic_, IDIPV16,
                                  IDRPV16, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure_);
    if (!status_done(status) || !excess(2)) return;

    if (niftk_ > MAX_PHASES16) {
        fail(MESSAGES.capacity);
        return;
    }
    write_end_records(m_, static_cast<std::size_t>(niftk_), r1 - 1);
    ds_.GFAIL = 0;
}

}  // namespace

void NEWRDF16(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    Block block(NSPK, NIFTK, true);
    if (block.enter(NTDEPK)) block.read_sets();
}

void RDF16(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    if (NTDEPK != 10 && NTDEPK != 60) return NEWRDF16(NSPK, NIFTK, NTDEPK);
    Block block(NSPK, NIFTK, false);
    if (block.enter(NTDEPK)) block.read_sets();
}

}  // namespace kv
