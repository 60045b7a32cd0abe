// MOD_DIR0: the dimension table of the model data store. Each model n has
// the spaces I1, I2 (integers), R1, R2 (reals), IT, IB (magnetic integers),
// RT, RB (magnetic reals), IPV, RPV (pressure-volume integers and reals) and
// three end-record tables L1 (5 entries per phase), LM (5) and LPV (2). The
// constants carry the names the capacity reports print: IDI1n is the size
// of I1 of model n, IDRTn of RT, IDL1n the 5 x phases entries of L1, and so on.
#pragma once

namespace kv {

/// Sizes of the spaces of one model; PHASES is the number of end records
/// (phases of the model) that L1, LM and LPV hold.
struct ModelDimensions {
    int IDI1, IDI2, IDR1, IDR2;
    int IDIT, IDIB, IDRT, IDRB;
    int IDIPV, IDRPV;
    int PHASES;
    constexpr int IDL1() const { return 5 * PHASES; }
    constexpr int IDLM() const { return 5 * PHASES; }
    constexpr int IDLPV() const { return 2 * PHASES; }
};

/// End records of a model whose readers name no bound of their own.
constexpr int DEFAULT_MODEL_PHASES = 750;

// Model by model: I1, I2, R1, R2, IT, IB, RT, RB, IPV, RPV, phases.
constexpr ModelDimensions DIR0_MODEL01{2250, 6750, 54750, 750, 1500, 750, 1500, 750, 1500, 6750, 750};
/// Ideal gas: one phase; I1 holds its skip switch and charged-species count.
constexpr ModelDimensions DIR0_MODEL02{10, 13500, 111000, 1500, 0, 0, 0, 0, 0, 0, 1};
/// Simple aqueous: one phase; R2 is the constants array of data form 0.
constexpr ModelDimensions DIR0_MODEL03{10, 400, 3000, 200, 0, 0, 0, 0, 0, 0, 1};
constexpr ModelDimensions DIR0_MODEL04{14000, 14000, 40000, 24000, 5000, 5000, 5000, 5000, 5000, 5000, 750};
constexpr ModelDimensions DIR0_MODEL05{18000, 18000, 120000, 20000, 15000, 15000, 15000, 15000, 15000, 15000, 750};
/// Slag cell model: R2 holds the per-cation constants and the evaluated values.
constexpr ModelDimensions DIR0_MODEL06{400, 400, 2000, 400, 0, 0, 0, 0, 0, 0, 16};
/// Models 7 and 10 keep one phase; I2 and R1 are the unary integer and real
/// data of their range form (the other data sit in MODEL07_DATA's own fields).
constexpr ModelDimensions DIR0_MODEL07{0, 500, 500, 0, 0, 0, 0, 0, 0, 0, 1};
/// Model 8: two phases; I2 and R1 are the unary integer and real data of
/// the range form, phase after phase.
constexpr ModelDimensions DIR0_MODEL08{0, 500, 500, 0, 0, 0, 0, 0, 0, 0, 2};
constexpr ModelDimensions DIR0_MODEL09{400, 400, 2000, 400, 0, 0, 0, 0, 0, 0, 20};
constexpr ModelDimensions DIR0_MODEL10{0, 500, 500, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr ModelDimensions DIR0_MODEL11{400, 400, 4000, 4000, 100, 100, 100, 100, 100, 100, 3};
constexpr ModelDimensions DIR0_MODEL12{400, 400, 4000, 4000, 100, 100, 100, 100, 100, 100, 3};
constexpr ModelDimensions DIR0_MODEL13{400, 400, 2000, 400, 0, 0, 0, 0, 0, 0, DEFAULT_MODEL_PHASES};
/// Pitzer-type aqueous: at most 10 phases.
constexpr ModelDimensions DIR0_MODEL14{1400, 1400, 4000, 2400, 0, 0, 0, 0, 0, 0, 10};
/// Quasichemical; model 21 keeps its phases in these spaces too.
constexpr ModelDimensions DIR0_MODEL15{1400, 1400, 4000, 2400, 500, 500, 500, 500, 500, 500, DEFAULT_MODEL_PHASES};
constexpr ModelDimensions DIR0_MODEL16{18000, 18000, 120000, 20000, 15000, 15000, 15000, 15000, 15000, 15000, 750};
/// Polymer (17) and dilute solution (18): at most 200 phases each.
constexpr ModelDimensions DIR0_MODEL17{1400, 1400, 4000, 2400, 500, 500, 500, 500, 500, 500, 200};
constexpr ModelDimensions DIR0_MODEL18{1400, 1400, 4000, 2400, 500, 500, 500, 500, 500, 500, 200};
/// Modified Pitzer: at most 10 phases, no magnetic or pressure spaces.
constexpr ModelDimensions DIR0_MODEL19{1400, 1400, 4000, 2400, 0, 0, 0, 0, 0, 0, 10};
/// Real gas: at most 10 phases.
constexpr ModelDimensions DIR0_MODEL20{1400, 1400, 4000, 2400, 500, 500, 500, 500, 1400, 4000, 10};
/// Model 21 has no spaces of its own (it uses those of model 15).
constexpr ModelDimensions DIR0_MODEL21{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
/// Modified Pitzer with the pressure-dependent parameters: the spaces hold
/// one phase (the end records keep their 750).
constexpr ModelDimensions DIR0_MODEL22{1400, 1400, 4000, 2400, 500, 500, 500, 500, 500, 500, 750};

/// The dimensions of model n (1..22); entry 0 is all zeros.
inline constexpr ModelDimensions MOD_DIR0[23] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    DIR0_MODEL01, DIR0_MODEL02, DIR0_MODEL03, DIR0_MODEL04, DIR0_MODEL05, DIR0_MODEL06, DIR0_MODEL07,
    DIR0_MODEL08, DIR0_MODEL09, DIR0_MODEL10, DIR0_MODEL11, DIR0_MODEL12, DIR0_MODEL13, DIR0_MODEL14,
    DIR0_MODEL15, DIR0_MODEL16, DIR0_MODEL17, DIR0_MODEL18, DIR0_MODEL19, DIR0_MODEL20, DIR0_MODEL21,
    DIR0_MODEL22};

// The names the capacity reports print, for the models whose readers this
// store serves now; the readers of the other models name theirs from MOD_DIR0.
constexpr int IDI11 = DIR0_MODEL01.IDI1, IDI21 = DIR0_MODEL01.IDI2, IDR11 = DIR0_MODEL01.IDR1,
              IDR21 = DIR0_MODEL01.IDR2, IDIT1 = DIR0_MODEL01.IDIT, IDIB1 = DIR0_MODEL01.IDIB,
              IDRT1 = DIR0_MODEL01.IDRT, IDRB1 = DIR0_MODEL01.IDRB, IDIPV1 = DIR0_MODEL01.IDIPV,
              IDRPV1 = DIR0_MODEL01.IDRPV;
constexpr int IDI12 = DIR0_MODEL02.IDI1, IDI22 = DIR0_MODEL02.IDI2, IDR12 = DIR0_MODEL02.IDR1,
              IDR22 = DIR0_MODEL02.IDR2;
constexpr int IDI13 = DIR0_MODEL03.IDI1, IDI23 = DIR0_MODEL03.IDI2, IDR13 = DIR0_MODEL03.IDR1,
              IDR23 = DIR0_MODEL03.IDR2;
constexpr int IDI14 = DIR0_MODEL04.IDI1, IDI24 = DIR0_MODEL04.IDI2, IDR14 = DIR0_MODEL04.IDR1,
              IDR24 = DIR0_MODEL04.IDR2, IDIT4 = DIR0_MODEL04.IDIT, IDIB4 = DIR0_MODEL04.IDIB,
              IDRT4 = DIR0_MODEL04.IDRT, IDRB4 = DIR0_MODEL04.IDRB, IDIPV4 = DIR0_MODEL04.IDIPV,
              IDRPV4 = DIR0_MODEL04.IDRPV;
constexpr int IDI15 = DIR0_MODEL05.IDI1, IDI25 = DIR0_MODEL05.IDI2, IDR15 = DIR0_MODEL05.IDR1,
              IDR25 = DIR0_MODEL05.IDR2, IDIT5 = DIR0_MODEL05.IDIT, IDIB5 = DIR0_MODEL05.IDIB,
              IDRT5 = DIR0_MODEL05.IDRT, IDRB5 = DIR0_MODEL05.IDRB, IDIPV5 = DIR0_MODEL05.IDIPV,
              IDRPV5 = DIR0_MODEL05.IDRPV;
constexpr int IDI16 = DIR0_MODEL06.IDI1, IDI26 = DIR0_MODEL06.IDI2, IDR16 = DIR0_MODEL06.IDR1,
              IDR26 = DIR0_MODEL06.IDR2;
constexpr int IDI19 = DIR0_MODEL09.IDI1, IDI29 = DIR0_MODEL09.IDI2, IDR19 = DIR0_MODEL09.IDR1,
              IDR29 = DIR0_MODEL09.IDR2;
constexpr int IDI111 = DIR0_MODEL11.IDI1, IDI211 = DIR0_MODEL11.IDI2, IDR111 = DIR0_MODEL11.IDR1,
              IDR211 = DIR0_MODEL11.IDR2, IDIT11 = DIR0_MODEL11.IDIT, IDIB11 = DIR0_MODEL11.IDIB,
              IDRT11 = DIR0_MODEL11.IDRT, IDRB11 = DIR0_MODEL11.IDRB, IDIPV11 = DIR0_MODEL11.IDIPV,
              IDRPV11 = DIR0_MODEL11.IDRPV;
constexpr int IDI112 = DIR0_MODEL12.IDI1, IDI212 = DIR0_MODEL12.IDI2, IDR112 = DIR0_MODEL12.IDR1,
              IDR212 = DIR0_MODEL12.IDR2, IDIT12 = DIR0_MODEL12.IDIT, IDIB12 = DIR0_MODEL12.IDIB,
              IDRT12 = DIR0_MODEL12.IDRT, IDRB12 = DIR0_MODEL12.IDRB, IDIPV12 = DIR0_MODEL12.IDIPV,
              IDRPV12 = DIR0_MODEL12.IDRPV;
/// Model-4 viscosity and property spaces (layout codes 19 and 20 and above).
constexpr int IDVISC4 = 20000, IDPROP4 = 20000;

// The aqueous, gas and polymer families (models 14, 17 to 20 and 22).
constexpr int IDI114 = DIR0_MODEL14.IDI1, IDI214 = DIR0_MODEL14.IDI2, IDR114 = DIR0_MODEL14.IDR1,
              IDR214 = DIR0_MODEL14.IDR2;
constexpr int IDI117 = DIR0_MODEL17.IDI1, IDI217 = DIR0_MODEL17.IDI2, IDR117 = DIR0_MODEL17.IDR1,
              IDR217 = DIR0_MODEL17.IDR2, IDIT17 = DIR0_MODEL17.IDIT, IDIB17 = DIR0_MODEL17.IDIB,
              IDRT17 = DIR0_MODEL17.IDRT, IDRB17 = DIR0_MODEL17.IDRB, IDIPV17 = DIR0_MODEL17.IDIPV,
              IDRPV17 = DIR0_MODEL17.IDRPV;
constexpr int IDI118 = DIR0_MODEL18.IDI1, IDI218 = DIR0_MODEL18.IDI2, IDR118 = DIR0_MODEL18.IDR1,
              IDR218 = DIR0_MODEL18.IDR2, IDIT18 = DIR0_MODEL18.IDIT, IDIB18 = DIR0_MODEL18.IDIB,
              IDRT18 = DIR0_MODEL18.IDRT, IDRB18 = DIR0_MODEL18.IDRB, IDIPV18 = DIR0_MODEL18.IDIPV,
              IDRPV18 = DIR0_MODEL18.IDRPV;
constexpr int IDI119 = DIR0_MODEL19.IDI1, IDI219 = DIR0_MODEL19.IDI2, IDR119 = DIR0_MODEL19.IDR1,
              IDR219 = DIR0_MODEL19.IDR2;
constexpr int IDI120 = DIR0_MODEL20.IDI1, IDI220 = DIR0_MODEL20.IDI2, IDR120 = DIR0_MODEL20.IDR1,
              IDR220 = DIR0_MODEL20.IDR2, IDIT20 = DIR0_MODEL20.IDIT, IDIB20 = DIR0_MODEL20.IDIB,
              IDRT20 = DIR0_MODEL20.IDRT, IDRB20 = DIR0_MODEL20.IDRB, IDIPV20 = DIR0_MODEL20.IDIPV,
              IDRPV20 = DIR0_MODEL20.IDRPV;
/// Model-20 viscosity switches (one per phase of data form 9) and the four
/// viscosity pair spaces.
constexpr int IDVSW20 = 500, IDVISC20 = 500;
constexpr int IDI122 = DIR0_MODEL22.IDI1, IDI222 = DIR0_MODEL22.IDI2, IDR122 = DIR0_MODEL22.IDR1,
              IDR222 = DIR0_MODEL22.IDR2, IDIT22 = DIR0_MODEL22.IDIT, IDIB22 = DIR0_MODEL22.IDIB,
              IDRT22 = DIR0_MODEL22.IDRT, IDRB22 = DIR0_MODEL22.IDRB, IDIPV22 = DIR0_MODEL22.IDIPV,
              IDRPV22 = DIR0_MODEL22.IDRPV;
/// Model-22 viscosity pair spaces.
constexpr int IDVISC22 = 500;

}  // namespace kv
