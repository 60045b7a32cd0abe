#include "modules/fitting/fitting_files.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/messages.h"
#include "frame/unit_io.h"
#include "modules/fitting/fit_terms.h"
#include "modules/fitting/fitting_state.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

/// The input file opened for reading: its unit, or 0 after message 2224.
int open_input_file() {
    int unit = 0;
    FILE_OPEN(unit, function_fitting().INPUT_FILE.trimmed(), "SOR");
    if (command_state().ERROR_CODE != 0) {
        ERRR(FIT_INPUT_NOT_OPENED);
        NOTE_INPUT_FILE_FAILURE();
        return 0;
    }
    return unit;
}

/// One whole record as a title (its first 128 characters). The module's
/// writers put one blank before the 128 characters of a title: a record
/// longer than the title that begins with a blank is read after that
/// blank, so that a title saved and read again is the title it was (never
/// one blank further right and its last character lost).
bool read_title(int unit, FText<128>& title) {
    std::string line;
    if (unit_read_line(unit, line) != UNIT_OK) return false;
    const bool written = line.size() > FText<128>::WIDTH && line.front() == ' ';
    title = std::string_view(line).substr(written ? 1 : 0);
    return true;
}

bool read_values(int unit, const ReadTargets& targets) { return read_list(unit, targets).status == READ_OK; }

/// Closes block B after point LAST with COUNT points and the pair (TMAX, JUMP).
void close_block(int b, int count, int last, float tmax, float jump) {
    F& f = function_fitting();
    f.BLOCK_NPTS(b) = count;
    f.BLOCK_COUNTS(b, 1) = count;
    for (int c = 2; c <= 5; ++c) f.BLOCK_COUNTS(b, c) = 0;
    f.BLOCK_END(b) = last;
    f.BLOCK_T(b, 1) = tmax;
    f.BLOCK_T(b, 2) = jump;
}

/// Appends the point (T, Y); false when the data set is full.
bool add_point(float t, float y) {
    F& f = function_fitting();
    if (f.NPTS >= F::MAX_POINTS) return false;
    ++f.NPTS;
    f.FIT_T(f.NPTS) = t;
    f.FIT_Y(f.NPTS) = y;
    return true;
}

// ----------------------------------------------------------------- FAP

/// The FAP records after the open; true when the whole data set was read.
bool read_fap(int unit) {
    F& f = function_fitting();
    f.NPTS = 0;
    if (!read_title(unit, f.CODE) || !read_title(unit, f.SUBST) || !read_title(unit, f.SOURCE) ||
        !read_title(unit, f.ERROR))
        return false;
    if (!read_values(unit, {f.H298_H0, f.DFH298, f.S298})) return false;
    std::int32_t nblk = 0;
    if (!read_values(unit, {nblk})) return false;
    if (nblk > F::MAX_BLOCKS) return false;
    f.NBLK = nblk;
    for (int b = 1; b <= f.NBLK; ++b) {
        std::int32_t c[5] = {0, 0, 0, 0, 0};
        if (!read_values(unit, {c[0], c[1], c[2], c[3], c[4]})) return false;
        int count = 0;
        for (int k = 0; k < 5; ++k) {
            if (c[k] < 0) return false;
            f.BLOCK_COUNTS(b, k + 1) = c[k];
            count += c[k];
        }
        if (count > F::MAX_POINTS - f.NPTS) return false;
        const int first = f.NPTS + 1;
        f.BLOCK_NPTS(b) = count;
        f.NPTS += count;
        f.BLOCK_END(b) = f.NPTS;
        for (int p = first; p <= f.NPTS; ++p)
            if (!read_values(unit, {f.FIT_T(p), f.FIT_Y(p)})) return false;
        if (!read_values(unit, {f.BLOCK_T(b, 1), f.BLOCK_T(b, 2)})) return false;
    }
    return true;
}

// ----------------------------------------------------------- THERMOTAB

/// The THERMOTAB records after the open; true when at least one point was read.
bool read_thermotab(int unit) {
    F& f = function_fitting();
    std::string lines[7];
    for (std::string& l : lines)
        if (unit_read_line(unit, l) != UNIT_OK) return false;
    f.SUBST = lines[2];
    f.ERROR = lines[4];
    const std::string_view head = f.ERROR.view();
    if (head.substr(1, 6) != "      " || head[7] != 'T') return false;

    f.NBLK = 1;
    f.NPTS = 0;
    float t = 0.0f, y = 0.0f, third = 0.0f, fourth = 0.0f, fifth = 0.0f;
    if (!read_values(unit, {t, y, f.DFH298, f.S298, f.H298_H0})) return false;
    float current = 0.0f;
    int count = 0;  // points of the current block
    if (t != 298.15f) {
        current = f.DFH298;
        f.DFH298 = f.S298 = f.H298_H0 = 0.0f;
        if (t > 0.0f) {
            add_point(t, y);
            count = 1;
        } else {
            f.NBLK = 0;
        }
    }
    if (f.NBLK > 0 && (t > 0.0f)) {
        for (;;) {
            if (!read_values(unit, {t, y, third, fourth, fifth})) t = 0.0f;
            if (t <= 0.0f) break;
            if (f.NPTS == 0 || t != f.FIT_T(f.NPTS)) {
                if (!add_point(t, y)) return false;
                ++count;
                current = third;
            } else if (third != current) {
                if (f.NBLK >= F::MAX_BLOCKS) return false;
                close_block(f.NBLK, count, f.NPTS, t, third - current);
                ++f.NBLK;
                if (!add_point(t, y)) return false;
                count = 1;
                current = third;
            }
        }
        if (count < 2) --f.NBLK;
        else close_block(f.NBLK, count, f.NPTS, f.FIT_T(f.NPTS), 0.0f);
    }
    if (f.NPTS < 1) return false;
    f.CODE = " n/a ";
    f.SOURCE = "Thermotab datafile";
    f.ERROR = f.DFH298 + f.S298 + f.H298_H0 != 0.0f ? "none" : "no data for S298,DFH, or H0";
    return true;
}

// ------------------------------------------------------------ FUNCTION

/// A term of the FUNCTION file: every code below 99 is a power.
float function_file_term(float power, float t) {
    if (power < TERM_LN_T) return power < TERM_POWER_LIMIT ? term_value(power, t) : std::pow(t, power);
    return term_value(power, t);
}

/// The FUNCTION records after the open and the points made from them.
bool read_function_file(int unit) {
    F& f = function_fitting();
    f.NPTS = 0;
    f.NBLK = 0;
    if (!read_title(unit, f.CODE) || !read_title(unit, f.SUBST) || !read_title(unit, f.SOURCE) ||
        !read_title(unit, f.ERROR))
        return false;
    if (!read_values(unit, {f.H298_H0, f.DFH298, f.S298})) return false;
    constexpr int MAX = F::MAX_TERMS;
    std::int32_t nt = 0, nr = 0;
    float factor[MAX] = {}, power[MAX] = {}, coef[MAX][MAX] = {}, tmax[MAX] = {}, jump[MAX] = {};
    if (!read_values(unit, {nt}) || nt < 1 || nt > MAX) return false;
    for (int t = 0; t < nt; ++t)
        if (!read_values(unit, {factor[t], power[t]})) return false;
    if (!read_values(unit, {nr}) || nr < 1 || nr > MAX) return false;
    for (int l = 0; l < nr; ++l) {
        ReadTargets row;
        for (int t = 0; t < nt; ++t) row.emplace_back(coef[l][t]);
        if (!read_values(unit, row)) return false;
        if (!read_values(unit, {tmax[l], jump[l]})) return false;
    }

    auto value = [&](int l, float t) {
        float s = 0.0f;
        for (int k = 0; k < nt; ++k) s += factor[k] * coef[l][k] * function_file_term(power[k], t);
        return s;
    };
    float c = 300.0f;
    const float d = 75.0f / static_cast<float>(nr);
    int closed = 0;  // points up to the last block closed
    for (int l = 0; l < nr; ++l) {
        const float step = std::trunc(10.0f * (tmax[l] - c) / d) / 10.0f;
        const float ratio = step == 0.0f ? 0.0f : (tmax[l] - c + step) / step;
        if (!std::isfinite(ratio) || ratio > static_cast<float>(F::MAX_POINTS)) return false;
        const int steps = static_cast<int>(ratio);
        float t = c;
        for (int s = 0; s < steps; ++s, t += step)
            if (!add_point(t, value(l, t))) return false;
        if (f.NPTS == 0 || f.FIT_T(f.NPTS) != tmax[l])
            if (!add_point(tmax[l], value(l, tmax[l]))) return false;
        if (jump[l] != 0.0f || l == nr - 1) {
            ++f.NBLK;
            close_block(f.NBLK, f.NPTS - closed, f.NPTS, tmax[l], jump[l]);
            closed = f.NPTS;
        } else {
            --f.NPTS;  // the next range makes its own first point at this temperature
        }
        c = tmax[l];
    }
    return true;
}

/// Opens the input file, runs READ, closes the file and sets the outputs.
void run_reader(bool (*read)(int), std::int32_t format, std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT) {
    DATA_READ = 0;
    const int unit = open_input_file();
    if (unit == 0) {
        DATA_READ = -1;
        return;
    }
    const bool ok = read(unit);
    FILE_CLOSE(unit);
    if (!ok) return;
    DATA_READ = 1;
    INPUT_FORMAT = format;
}

}  // namespace

void FAPIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT) {
    run_reader(read_fap, INPUT_FAP, DATA_READ, INPUT_FORMAT);
}

void TTABIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT) {
    run_reader(read_thermotab, INPUT_THERMOTAB, DATA_READ, INPUT_FORMAT);
}

void FCRIN(std::int32_t& DATA_READ, std::int32_t& INPUT_FORMAT) {
    run_reader(read_function_file, INPUT_FUNCTION, DATA_READ, INPUT_FORMAT);
}

}  // namespace kv
