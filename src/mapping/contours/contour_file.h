// The ".con" file of a run of the phase-boundary contours: the section,
// the contour series, the curves with the phases on their two sides and
// the labels, in the stored-diagram layout the plotter reads back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "mapping/triangle_pages/triangle_pages.h"

namespace kv {

/// The labels placed during a run: position in stored coordinates (plot x /
/// 100, plot y + 1000) and the first 50 characters of the drawn text.
struct ContourLabel {
    float X = 0.0f, Y = 0.0f;
    FText<50> TEXT;
};
struct CONTOUR_LABELS {
    static constexpr int MAX_LABELS = 40;
    std::vector<ContourLabel> LABELS;
};
CONTOUR_LABELS& contour_labels();

/// Stores a label drawn at plot position (X, Y); false (nothing stored)
/// when the table is full.
bool store_contour_label(float X, float Y, std::string_view TEXT);

/// What the file holds beside the curves and labels.
struct ContourFileHead {
    /// 0 liquidus above a gap, 1 liquidus, 2 solidus.
    std::int32_t KIND = 1;
    /// 1 when the corner values are masses in kg.
    std::int32_t UNIT_FLAG = 0;
    std::int32_t LINES = 1;
    float PRESSURE = 0.0f, START = 0.0f, END = 0.0f, STEP = 0.0f;
    std::array<std::string, 3> GROUPS;
    /// Per component of the system as loaded: its name and corner values.
    std::vector<std::string> COMPONENTS;
    std::vector<std::array<double, 3>> VALUES;
    std::string TIME, DATE, DATA_FILE, LOG_FILE;
};

/// The type word of KIND: "Liqcontmisc", "Liqcont" or "Solcont".
std::string_view contour_type_word(std::int32_t KIND);

/// Error-store code of a contour file that could not be written.
constexpr int CONTOUR_FILE_WRITE_CODE = 7450;

/// Writes the whole file on UNIT from HEAD, contour_curves() and
/// contour_labels(); the active phases as the calculation holds them.
/// False, with the failure in the error store, when a record cannot be
/// written.
bool write_contour_file(int UNIT, const ContourFileHead& HEAD);

}  // namespace kv
