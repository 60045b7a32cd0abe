// The model data store: for each model number 1..22 the data spaces of all
// phases of that model, sized by MOD_DIR0 (model_dimensions.h). The model
// readers append each phase behind the previous phase of the same model and
// write its end record; the Gibbs-energy routines read the same spaces with
// cursors that start one past the end record of the previous ordinal.
//
// The core models' pools under the names their evaluators use:
//   M<n>_IDATA = I1, M<n>_NTERM (models 1, 2) or M<n>_IDATA2 (3, 4, 5) = I2,
//   M<n>_RDATA = R1, M<n>_GCACHE (1, 2) or M<n>_RDATA2 (3, 4, 5) = R2,
//   M<n>_MAG_IT/IB/RT/RB = IT/IB/RT/RB, M<n>_PV_I/PV_R = IPV/RPV,
//   M<n>_LAST = L1, M<n>_LAST_MAG = LM, M<n>_LAST_PV = LPV.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "datafile/model_dimensions.h"
#include "frame/arrays.h"

namespace kv {

/// End records of a model: record r (0..PHASES) holds W integers, the last
/// positions used in its spaces by the phases of ordinals 1..r. Record 0 is
/// all zeros, so ordinal q starts every space at record(q - 1) + 1.
template <std::size_t W, std::size_t PHASES>
class EndRecords {
public:
    std::int32_t& operator()(std::size_t entry, std::size_t record) {
        assert(entry >= 1 && entry <= W && record <= PHASES);
        return d_[record * W + entry - 1];
    }
    std::int32_t operator()(std::size_t entry, std::size_t record) const {
        assert(entry >= 1 && entry <= W && record <= PHASES);
        return d_[record * W + entry - 1];
    }
    static constexpr std::size_t records() { return PHASES; }
    void fill(std::int32_t v) { d_.fill(v); }

private:
    std::array<std::int32_t, W * (PHASES + 1)> d_{};
};

/// Models whose ordinal was ever set to a value other than 0 in this
/// process (bit MODEL): the ones a new file must set back. A bit is never
/// cleared, so a store copied back from a saved copy is still covered.
inline std::uint32_t model_ordinals_written = 0;

/// The ordinal of the last phase of a model read: a number that notes, when
/// it is set, that its model needs setting back for a new file, so the
/// restart reads and writes only the models a system used (each lies on
/// pages of its own).
template <int MODEL>
class ModelOrdinal {
    static_assert(MODEL >= 1 && MODEL < 32, "one bit per model");

public:
    constexpr ModelOrdinal() = default;
    ModelOrdinal& operator=(std::int32_t v) {
        v_ = v;
        if (v != 0) model_ordinals_written |= std::uint32_t{1} << MODEL;
        return *this;
    }
    constexpr operator std::int32_t() const { return v_; }

private:
    std::int32_t v_ = 0;
};

/// The spaces every model has (a size of 0 where the model has none).
template <int MODEL>
struct MODEL_DATA_SPACE {
    static constexpr int MODEL_NUMBER = MODEL;
    static constexpr ModelDimensions D = MOD_DIR0[MODEL];
    static constexpr std::size_t U(int n) { return static_cast<std::size_t>(n); }

    Array1<std::int32_t, U(D.IDI1)> I1{};
    Array1<std::int32_t, U(D.IDI2)> I2{};
    Array1<double, U(D.IDR1)> R1{};
    /// Values evaluated at the temperature (written by the model routine;
    /// the form-0 readers put constants here).
    Array1<double, U(D.IDR2)> R2{};
    /// Magnetic flags and values; RT and RB hold (value as read, value in use) pairs.
    Array1<std::int32_t, U(D.IDIT)> IT{};
    Array1<std::int32_t, U(D.IDIB)> IB{};
    Array1<double, U(D.IDRT)> RT{};
    Array1<double, U(D.IDRB)> RB{};
    /// Pressure-volume counts and (value as read, value in use) pairs.
    Array1<std::int32_t, U(D.IDIPV)> IPV{};
    Array1<double, U(D.IDRPV)> RPV{};
    /// End records: L1 of I1, I2, R1, R2 and a fifth word; LM of IT, IB, RT,
    /// RB; LPV of IPV, RPV.
    EndRecords<5, U(D.PHASES)> L1{};
    EndRecords<5, U(D.PHASES)> LM{};
    EndRecords<2, U(D.PHASES)> LPV{};
    /// Ordinal of the last phase of the model read from the present file
    /// (0 before its first one); the next must be 1 or this plus 1.
    ModelOrdinal<MODEL> LAST_NIFTK{};
};

/// The next-free positions of a model's spaces while a phase is read or
/// evaluated.
struct SpaceCursors {
    int i1 = 1, i2 = 1, r1 = 1, r2 = 1, it = 1, ib = 1, rt = 1, rb = 1, ipv = 1, rpv = 1;

    /// The end records of ordinal RECORD of M from the cursors after its
    /// block is read: the last positions used; the value region (L1 field 4,
    /// the model routine's) still that of RECORD - 1; L1 field 5 := FIELD5.
    template <int M>
    void write_end_records(MODEL_DATA_SPACE<M>& m, std::size_t record, int field5) const {
        m.L1(1, record) = i1 - 1;
        m.L1(2, record) = i2 - 1;
        m.L1(3, record) = r1 - 1;
        m.L1(4, record) = m.L1(4, record - 1);
        m.L1(5, record) = field5;
        m.LM(1, record) = it - 1;
        m.LM(2, record) = ib - 1;
        m.LM(3, record) = rt - 1;
        m.LM(4, record) = rb - 1;
        m.LPV(1, record) = ipv - 1;
        m.LPV(2, record) = rpv - 1;
    }
};

/// Where ordinal Q of model M continues: one past the end records of Q - 1.
template <int M>
SpaceCursors cursors_after(const MODEL_DATA_SPACE<M>& m, int q) {
    const auto p = static_cast<std::size_t>(q - 1);
    return {m.L1(1, p) + 1, m.L1(2, p) + 1, m.L1(3, p) + 1, m.L1(4, p) + 1, m.LM(1, p) + 1,
            m.LM(2, p) + 1, m.LM(3, p) + 1, m.LM(4, p) + 1, m.LPV(1, p) + 1, m.LPV(2, p) + 1};
}

using MODEL01_DATA = MODEL_DATA_SPACE<1>;
using MODEL02_DATA = MODEL_DATA_SPACE<2>;
/// The simple aqueous model adds its molality factor.
struct MODEL03_DATA : MODEL_DATA_SPACE<3> {
    /// Moles of water per kilogram of models 3, 14, 19 and 22 (molality_factor()):
    /// set by the reader of a phase of any of them.
    double MOLALITY_FACTOR = 0.0;
};

/// Model 4 (Redlich-Kister) adds the viscosity pools of layout code 19 and
/// the property pools of layout codes 20 and above.
struct MODEL04_DATA : MODEL_DATA_SPACE<4> {
    /// Viscosity kinds (0, 1 or 2) per phase ordinal.
    Array1<std::int32_t, U(D.PHASES)> VISC_N{};
    /// Per species (value as read, value in use) pairs of A (log10 of the
    /// pre-factor), B, E and F.
    Array1<double, U(IDVISC4)> VISC_A{}, VISC_B{}, VISC_E{}, VISC_F{};
    /// Property records (codes, counts) and their value pairs.
    Array1<std::int32_t, U(IDPROP4)> PROP_I{};
    Array1<double, U(IDPROP4)> PROP_R{};
    /// End records of PROP_I, PROP_R and of VISC_N, VISC_A, VISC_E, VISC_F, VISC_B.
    EndRecords<2, U(D.PHASES)> LAST_PROP{};
    EndRecords<5, U(D.PHASES)> LAST_VISC{};
};

using MODEL05_DATA = MODEL_DATA_SPACE<5>;

/// The slag cell model: L1 of ordinal q holds the ends in I1, I2, R1 and R2
/// (the reader's per-cation constants UI, VI). The model routine keeps the
/// values it evaluates at the temperature in VALUES, phase after phase, and
/// books per ordinal the end of all its values, of its first-set and of its
/// second-set pair coefficients in VALUE_END.
struct MODEL06_DATA : MODEL_DATA_SPACE<6> {
    Array1<double, U(D.IDR2)> VALUES{};
    EndRecords<3, U(D.PHASES)> VALUE_END{};
};

/// The one data set of the sulphide-liquid model (models 7 and 10 each have
/// one): the last phase read, at most 20 species. With n species: 2n - 1
/// unary terms, 4 n^2 pair parameters and (n - 2)(3n - 3) / 2 mixed
/// parameters. The range form keeps its unary records in I2 (counts) and R1.
template <int MODEL>
struct SulphideLiquidData : MODEL_DATA_SPACE<MODEL> {
    static constexpr int MAX_SPECIES = 20;
    static constexpr int MAX_UNARY = 2 * MAX_SPECIES - 1;
    static constexpr int MAX_PAIRS = 4 * MAX_SPECIES * MAX_SPECIES;
    static constexpr int MAX_MIXED = (MAX_SPECIES - 2) * (3 * MAX_SPECIES - 3) / 2;
    /// Species of the phase read (0: none).
    std::int32_t SPECIES_COUNT = 0;
    /// The weight a_i of each species (the first column of the species table).
    Array1<double, MAX_SPECIES> WEIGHT{};
    /// The unary values G (data form 0 reads the first n - 1; the model
    /// routine evaluates all 2n - 1 of the other forms).
    Array1<double, MAX_UNARY> UNARY_VALUE{};
    /// The pair values P and the mixed values Q (read in data form 0,
    /// evaluated from TERM_TABLE_1 and TERM_TABLE_2 otherwise).
    Array1<double, MAX_PAIRS> PAIR_VALUE{};
    Array1<double, MAX_MIXED> MIXED_VALUE{};
    /// Data form 1: A, B, C, D of A + B T + C T^2 + D T ln T per unary term.
    Array2<double, MAX_UNARY, 4> SIMPLE_UNARY_TABLE{};
    /// Constant and T coefficient of every pair and every mixed parameter.
    Array2<double, MAX_PAIRS, 2> TERM_TABLE_1{};
    Array2<double, MAX_MIXED, 2> TERM_TABLE_2{};
    /// The model constant K (1.0) and the saved offset of the inner solve
    /// (-1.0: none yet).
    double EVAL_FACTOR = 0.0;
    double EVAL_START = 0.0;
    /// K; the temperature of the values G, P and Q (NaN: not evaluated since read).
    double VALUES_TEMPERATURE = 0.0;
    /// What a data set holds when its phase has just been read: the reader
    /// starts from this. The store's own initial state is all zeros, so that
    /// it lies in zero pages of the program, touched only where used; no
    /// phase of the model is evaluated before one has been read.
    static constexpr SulphideLiquidData as_read() {
        SulphideLiquidData d{};
        d.EVAL_FACTOR = 1.0;
        d.EVAL_START = -1.0;
        d.VALUES_TEMPERATURE = std::numeric_limits<double>::quiet_NaN();
        return d;
    }
};
using MODEL07_DATA = SulphideLiquidData<7>;
using MODEL10_DATA = SulphideLiquidData<10>;

/// The size-weighted solution model: two phases of at most 20 species. A
/// pair i < j is entry pair_slot(i, j) of the pair tables. The range form
/// keeps its unary records in I2 (counts) and R1, phase after phase; L1 of
/// ordinal p holds the last I2 and the last R1 position used by phase p.
struct MODEL08_DATA : MODEL_DATA_SPACE<8> {
    static constexpr int MAX_SPECIES = 20;
    static constexpr int MAX_PHASES = U(D.PHASES);
    static constexpr int PAIR_SLOTS = (MAX_SPECIES - 1) * MAX_SPECIES;
    static constexpr std::size_t pair_slot(int i, int j) { return U((i - 1) * MAX_SPECIES + j); }
    /// Species of each phase read (0: none).
    Array1<std::int32_t, MAX_PHASES> SPECIES_COUNT{};
    /// Size factor r_i = v(n + 1) / v(i) of each species, per phase.
    Array2<double, MAX_SPECIES, MAX_PHASES> SIZE_FACTOR{};
    /// Unary values G_i and pair values W_ij (read in data form 0, evaluated otherwise).
    Array2<double, MAX_SPECIES, MAX_PHASES> UNARY_VALUE{};
    Array2<double, PAIR_SLOTS, MAX_PHASES> PAIR_VALUE{};
    /// Data form 1: term count (0..6) and six coefficients of each unary;
    /// data forms 1 and up: the same of each pair.
    Array2<std::int32_t, MAX_SPECIES, MAX_PHASES> SIMPLE_COUNT{};
    Array2<std::array<double, 6>, MAX_SPECIES, MAX_PHASES> SIMPLE_COEFF{};
    Array2<std::int32_t, PAIR_SLOTS, MAX_PHASES> PAIR_COUNT{};
    Array2<std::array<double, 6>, PAIR_SLOTS, MAX_PHASES> PAIR_COEFF{};
    /// K; the temperature of each phase's values (NaN: not evaluated since
    /// read; the reader sets it for each phase it reads, so the store starts
    /// from zeros).
    std::array<double, MAX_PHASES> VALUES_TEMPERATURE{};
};

using MODEL09_DATA = MODEL_DATA_SPACE<9>;
using MODEL11_DATA = MODEL_DATA_SPACE<11>;
using MODEL12_DATA = MODEL_DATA_SPACE<12>;
using MODEL13_DATA = MODEL_DATA_SPACE<13>;
using MODEL14_DATA = MODEL_DATA_SPACE<14>;
/// The quasichemical model (and model 21, which shares I2, R1, R2, L1 and
/// the ordinals) adds the viscosity pools of data format type 9.
struct MODEL15_DATA : MODEL_DATA_SPACE<15> {
    /// Viscosity kind of each phase of type 9 (0 none, 1 A, E, F, 2 also B).
    Array1<std::int32_t, U(IDVS15)> VISC_FLAGS{};
    /// Per component (value as read, value in use) pairs of A, B (kind 2:
    /// working = ln T x stored), E (working = stored / T) and F (constant).
    Array1<double, U(IDVS15)> VISC_A{}, VISC_B{}, VISC_E{}, VISC_F{};
    /// End records of VISC_FLAGS, VISC_A, VISC_E, VISC_F, VISC_B.
    EndRecords<5, U(D.PHASES)> LVS{};
};
using MODEL16_DATA = MODEL_DATA_SPACE<16>;
using MODEL17_DATA = MODEL_DATA_SPACE<17>;
using MODEL18_DATA = MODEL_DATA_SPACE<18>;
using MODEL19_DATA = MODEL_DATA_SPACE<19>;
/// Real gas: the viscosity switch of each phase of data form 9 and the
/// species' viscosity pairs (as read, in use): A (log10 of the
/// pre-factor), F (the ln T term, switch 2 only), E (the 1/T term) and B
/// (the weight).
struct MODEL20_DATA : MODEL_DATA_SPACE<20> {
    Array1<std::int32_t, U(IDVSW20)> VSW{};
    Array1<double, U(IDVISC20)> VA{}, VF{}, VE{}, VB{};
    /// End records of VSW, VA, VE, VB, VF.
    EndRecords<5, U(D.PHASES)> LVISC{};
};

/// Modified Pitzer with pressure-dependent parameters: one phase, its
/// viscosity switch and the species' viscosity pairs (the same four kinds
/// as model 20; no end record).
struct MODEL22_DATA : MODEL_DATA_SPACE<22> {
    std::int32_t VISC_SWITCH = 0;
    Array1<double, U(IDVISC22)> VA{}, VF{}, VE{}, VB{};
};

/// All model data of the loaded system; model 21 lives in MODEL15.
struct MODEL_DATA_STORE {
    MODEL01_DATA MODEL01;
    MODEL02_DATA MODEL02;
    MODEL03_DATA MODEL03;
    MODEL04_DATA MODEL04;
    MODEL05_DATA MODEL05;
    MODEL06_DATA MODEL06;
    MODEL07_DATA MODEL07;
    MODEL08_DATA MODEL08;
    MODEL09_DATA MODEL09;
    MODEL10_DATA MODEL10;
    MODEL11_DATA MODEL11;
    MODEL12_DATA MODEL12;
    MODEL13_DATA MODEL13;
    MODEL14_DATA MODEL14;
    MODEL15_DATA MODEL15;
    MODEL16_DATA MODEL16;
    MODEL17_DATA MODEL17;
    MODEL18_DATA MODEL18;
    MODEL19_DATA MODEL19;
    MODEL20_DATA MODEL20;
    MODEL22_DATA MODEL22;
};

/// The one process-wide model data store (about 8 MB, static storage).
inline MODEL_DATA_STORE& model_data_store() {
    static MODEL_DATA_STORE store;
    return store;
}
/// The molality factor M (moles of water per kilogram) of the aqueous
/// models 3, 14, 19 and 22: one value, set by the reader of a phase of any
/// of them (the last one read decides); it is MODEL03.MOLALITY_FACTOR.
inline double& molality_factor() { return model_data_store().MODEL03.MOLALITY_FACTOR; }
/// Rebuilds the store in place, every space and record zero.
void reset_model_data_store();
/// Every model's LAST_NIFTK back to 0: the phases of each model in a new
/// file must start again at ordinal 1.
void restart_model_ordinals();

}  // namespace kv
