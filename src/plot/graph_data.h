// The loaded graph (results) file and the curve matrix of the graph module,
// the graph request and the species selection, and three small routines on
// them: the temperature range of a curve, the logarithm of a block of
// curves, and (frame/units_dates.h) the pressure in the user's unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// The graph file last read (KVGPH1). Only the counts tell how much of each
/// array belongs to it.
struct GRAPH_DATA {
    static constexpr int MAX_POINTS = 1125;
    static constexpr int MAX_SPECIES = 1500;
    static constexpr int MAX_PHASES = 750;
    static constexpr int MAX_COMPONENTS = 1000;
    static constexpr int MAX_USER = 64;
    static constexpr int MAX_COMMENTS = 20;
    static constexpr int MAX_SETTINGS = 3500;

    // --- head and texts ---------------------------------------------------
    /// The whole head line as written (550 columns).
    FText<550> GD_HEAD;
    FText<260> GD_DATE_TEXT;
    FText<80> GD_HEADING;
    Array1<FText<100>, MAX_COMMENTS> GD_COMMENTS{};
    std::int32_t GD_NCOMMENT = 0;
    FText<260> GD_FIRST_LINE;
    FText<260> GD_MPI_NAME;
    FText<260> GD_GPH_NAME;

    // --- components -------------------------------------------------------
    std::int32_t GD_NCOMP = 0;
    Array1<FText<20>, MAX_COMPONENTS> GD_COMP_NAME{};
    Array1<std::int32_t, MAX_COMPONENTS> GD_COMP_CLASS{};
    Array1<double, MAX_COMPONENTS> GD_MOLAR_MASS{};
    std::int32_t GD_NO_MASS = 0;
    std::int32_t GD_BALANCE_COMP = 0;
    std::int32_t GD_BALANCE_USED = 0;
    Array1<float, MAX_COMPONENTS> GD_COMP_SETTING{};
    Array1<std::int32_t, MAX_COMPONENTS> GD_COMP_STATUS{};
    Array1<FText<20>, MAX_COMPONENTS> GD_COMP_REF{};
    Array3<float, MAX_COMPONENTS, MAX_POINTS, 2> GD_COMP_VALUE{};

    // --- phases and species -----------------------------------------------
    std::int32_t GD_NPHASE = 0;
    Array1<FText<20>, MAX_PHASES> GD_PHASE_NAME{};
    Array1<std::int32_t, MAX_PHASES> GD_PHASE_FLAG{};
    Array1<std::int32_t, MAX_PHASES> GD_PHASE_NSPECIES{};
    /// One more than the phases: GD_PHASE_FIRST(p + 1) follows the last species of p.
    Array1<std::int32_t, MAX_PHASES + 1> GD_PHASE_FIRST{};
    Array3<float, MAX_PHASES, MAX_POINTS, 6> GD_PHASE_VALUE{};
    std::int32_t GD_NSPECIES = 0;
    Array1<FText<20>, MAX_SPECIES> GD_SPECIES_NAME{};
    Array1<std::int32_t, MAX_SPECIES> GD_SPECIES_FLAG{};
    Array1<std::int32_t, MAX_SPECIES> GD_SPECIES_PHASE{};
    Array1<float, MAX_SPECIES> GD_T_LOW{};
    Array1<float, MAX_SPECIES> GD_T_HIGH{};
    Array2<float, MAX_COMPONENTS, MAX_SPECIES> GD_STOICH{};
    Array3<float, MAX_SPECIES, MAX_POINTS, 2> GD_SPECIES_VALUE{};

    // --- units, totals and thresholds -------------------------------------
    std::int32_t GD_MASS_BASIS = 0;
    float GD_TOTAL_MOLES = 0.0f;
    float GD_TOTAL_MASS = 0.0f;
    float GD_MARKER = -1234567.0f;
    std::int32_t GD_STAGES = 0;
    LOGICAL GD_PRESSURE_AXIS = KV_TRUE;
    float GD_TINY = 1e-36f;
    float GD_LOG_FLOOR = 1e-36f;
    float GD_RESIZE = 0.0f;
    LOGICAL GD_MASS_DOMINANT = KV_FALSE;

    // --- settings, abscissa and points ------------------------------------
    std::int32_t GD_NSETTING = 0;
    Array1<FText<20>, MAX_SETTINGS> GD_SETTING_TITLE{};
    Array1<float, MAX_SETTINGS> GD_SETTING_VALUE{};
    FText<80> GD_ABSCISSA_TITLE;
    std::int32_t GD_NPOINT = 0;
    Array1<double, MAX_POINTS> GD_ABSCISSA{};
    std::int32_t GD_VOLUME_KIND = 1;
    float GD_T_SETTING = 0.0f;
    float GD_P_SETTING = 0.0f;
    LOGICAL GD_TLIMIT_TEST = KV_FALSE;
    Array1<float, MAX_POINTS> GD_POINT_PV{};
    Array1<double, MAX_POINTS> GD_POINT_T{};
    /// Element 0 holds 0: GD_POINT_STATUS[i] is point i.
    std::array<std::int32_t, MAX_POINTS + 1> GD_POINT_STATUS{};
    /// Values 1, 5 and 6 are kept in double precision, 2 to 4 hold single-precision numbers.
    Array2<double, MAX_POINTS, 6> GD_SYS_VALUE{};
    Array1<float, MAX_POINTS> GD_ABS_ERROR{};
    std::int32_t GD_NUSER = 0;
    Array1<FText<20>, MAX_USER> GD_USER_NAME{};
    Array2<float, MAX_POINTS, MAX_USER> GD_USER_VALUE{};
};

/// The one process-wide graph data store.
GRAPH_DATA& graph_data();

/// Appends a settings entry (the title cut to 20 characters) to the store;
/// false when its table is full.
bool add_graph_setting(std::string_view title, float value);

/// The curve matrix: value of curve c (1..1500) at point i (0..1125); the
/// 1500 values of one point lie together.
struct GRAPH_SERIES {
    static constexpr int MAX_CURVES = 1500;
    static constexpr int MAX_POINTS = GRAPH_DATA::MAX_POINTS;
    double& operator()(int c, int i) { return v[static_cast<std::size_t>(i) * MAX_CURVES + (c - 1)]; }
    double operator()(int c, int i) const { return v[static_cast<std::size_t>(i) * MAX_CURVES + (c - 1)]; }
    std::array<double, static_cast<std::size_t>(MAX_CURVES) * (MAX_POINTS + 1)> v{};
};

/// The one process-wide curve matrix.
GRAPH_SERIES& graph_series();

/// The 20 whole numbers of a graph request. Field 13 (AMOUNT_BASIS) is the
/// amount basis the graph file reader copies from the file's unit codes.
struct GRAPH_REQUEST {
    Array1<std::int32_t, 20> FIELDS{};
    std::int32_t& AMOUNT_BASIS() { return FIELDS(13); }
};

/// The graph request in force.
GRAPH_REQUEST& graph_request();

/// A species or component selection: the mode word (the count of numbers,
/// -2 for a pair a:b, 0 none) and the numbers.
struct SELECTION_REQUEST {
    static constexpr int MAX_NUMBERS = 1500;
    std::int32_t MODE = 0;
    Array1<std::int32_t, MAX_NUMBERS> LIST{};
};

/// The selection in force.
SELECTION_REQUEST& selection_request();

/// The temperature range of curve K (RANGE(1..2, K) in the user's unit)
/// from the limits TLOW/THIGH (K): MODE 1 entry J, 2 the intersection over
/// group J (FIRST(J) .. FIRST(J + 1) - 1; COUNT(J) entries), 3 narrows pair K
/// by entry J. With TEST the pair becomes (-BIG, BIG) when T (K) lies in it,
/// else (0, 0).
void TLGRPH(float* RANGE, const float* TLOW, const float* THIGH, float T, float BIG, const std::int32_t* FIRST,
            const std::int32_t* COUNT, int MODE, int K, int J, bool TEST);

/// log10 of the first NCURVE curves of the first NPOINT points of
/// GRAPH_SERIES (SWITCH 1: values unchanged): markers stay, values below
/// FLOOR become the marker; TITLE(1:50) becomes "log|710|8 " + its first 40.
void LOGRPH(FText<80>& TITLE, int NCURVE, int NPOINT, float FLOOR, float MARKER, int SWITCH);

/// The component names (their first 20 characters) and the phase names of
/// the system, with their counts, become those of the graph data: the graph
/// commands of the modules without graph files (12 and 13) look the names
/// typed in brackets up there.
void graph_data_names_of_system();

/// A message of the graph commands on the screen (SCREEN_UNIT): a blank
/// line when BLANK_LINE, then TEXT after one blank column.
void graph_screen_message(std::string_view text, bool blank_line = true);

}  // namespace kv
