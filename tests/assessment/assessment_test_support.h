// Shared set-up of the assessment tests: the bundled Pb-Sn database, real
// equilibrium calculations, the Pb-Sn system written as def.mpi and read
// in module 17, and the experiment macros of the tests written into the
// test's folder. The tag of the liquid's order-0 constant term (5125 J/mol
// in the bundled database) is tag 48 of the loaded system.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assessment/objective.h"
#include "assessment/parameter_mapping.h"
#include "datafile/reader_tables.h"
#include "frame/command_input.h"
#include "modules/calculation/assessment_items.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/modify_command.h"

namespace kv::test {

/// The unit that stands for the results listing.
constexpr int RESULTS_TEST_UNIT = MAX_UNIT - 1;

/// The tag of the liquid's order-0 constant term and its data-file value.
constexpr int LIQUID_L0_TAG = 48;
constexpr double LIQUID_L0 = 5125.0;

/// The experiments of data/examples/pbsn_experiments.mac: x(Sn) and a(Sn) at 700 K, U 0.001.
constexpr double EXPERIMENT_X[5] = {0.1, 0.3, 0.5, 0.7, 0.9};
constexpr double EXPERIMENT_E[5] = {0.24119490, 0.50099793, 0.64300600, 0.76356793, 0.90836735};

/// a(Sn) against pure liquid Sn in the Pb-Sn liquid of the bundled database
/// with its order-0 constant term moved by SHIFT: ln gamma(Sn) = x(Pb)^2
/// (L0 + L1 (x(Pb) - 3 x(Sn))) / RT, L0 = 5125 + SHIFT + 1.46424 T, L1 = 293.82.
inline double tin_activity(double x_sn, double t, double shift = 0.0) {
    const double x_pb = 1.0 - x_sn;
    const double l0 = LIQUID_L0 + shift + 1.46424 * t, l1 = 293.82;
    return x_sn * std::exp(x_pb * x_pb * (l0 + l1 * (x_pb - 3.0 * x_sn)) / (8.31451 * t));
}

/// The weighted mean square of errors of the five experiments with the term moved by SHIFT.
inline double experiments_mwse(double shift) {
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const double e = (tin_activity(EXPERIMENT_X[i], 700.0, shift) - EXPERIMENT_E[i]) / 0.001;
        sum += e * e;
    }
    return sum / 5.0;
}

class AssessmentTest : public CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        use_real_calculations();
        command_state().INITIALISED_FLAG = KV_TRUE;
        define_pbsn();
        write_file("pbsn_experiments.mac", read_file(std::string(KV_TEST_DATA) +
                                                     "/../../../data/examples/pbsn_experiments.mac"));
        keyboard_ = "Return\nReturn\nReturn\nReturn\n";
    }

    /// Module 17 reads def.mpi with the experiment file EXPERIMENTS and runs MORE.
    std::vector<std::string> assessment(const std::string& more = "",
                                        const std::string& experiments = "pbsn_experiments.mac") {
        return run(17, "Define Data 'def.mpi' Experiment '" + experiments + "' !\n" + more);
    }

    /// Module 17 with tag 48 optimised at offset 1000, and the run record
    /// taken for the Pb-Sn experiments.
    void tag_liquid_term() {
        assessment("Modify Index 48 Type Optimise Offset 1000 !");
        ASSERT_EQ(modified_parameters().COMMITTED, 1);
        module_state().EXPERIMENT_FILE_NAME = "pbsn_experiments.mac";
        SET_UP_OBJECTIVE_FUNCTION("Optimise", chosen_databases(), ASSESSMENT_MODULE_17);
    }

    /// One evaluation of the objective on the run record of module 17, with the
    /// experiment file NAME; the keyboard holds only answers that leave.
    double evaluate(const std::string& name = "pbsn_experiments.mac") {
        module_state().EXPERIMENT_FILE_NAME = name;
        command_state().MODULE_NUMBER = ASSESSMENT_MODULE_17;
        SET_UP_OBJECTIVE_FUNCTION("Optimise the parameters", chosen_databases(), ASSESSMENT_MODULE_17);
        unit_feed_input(KEYBOARD, keyboard_);
        return KV_OBJECTIVE_FUNCTION_A();
    }

    /// The calculated values of the experiments of the last evaluation.
    static std::vector<double> calculated() {
        std::vector<double> c;
        const EXPERIMENT_STORE& e = experiment_store();
        for (int i = 1; i <= e.EVALUATED_COUNT; ++i) c.push_back(e.CALCULATED(static_cast<std::size_t>(i)));
        return c;
    }

    static const MODIFIED_PARAMETER& slot(int k) { return modified_parameters().SLOT(static_cast<std::size_t>(k)); }

    /// The set-up macro's lines that name the system data file and the
    /// experiment file: the DEFINE DATA command on the records the command
    /// reader reads back (more than one in a folder of a long name), each
    /// file by its whole name or, where that is too long for the command
    /// (79 characters for the experiment file, a command the reader reads
    /// back whole), by its name in the current folder; without an
    /// experiment file a line says there is none.
    static std::vector<std::string> setup_define_lines() {
        const std::string here = std::filesystem::current_path().string() + "/";
        auto in_here = [&](const std::string& name) {
            return name.starts_with(here) ? name.substr(here.size()) : name;
        };
        const std::string data = module_state().SECOND_FILE_NAME.trimmed_str();
        std::string experiments = module_state().EXPERIMENT_FILE_NAME.trimmed_str();
        if (experiments.size() > 79) experiments = in_here(experiments);
        auto command = [&](const std::vector<std::string>& tail) {
            for (const std::string& name : {data, in_here(data)}) {
                std::vector<std::string> words = {"DEFINE", "DATA", "'" + name + "'"};
                words.insert(words.end(), tail.begin(), tail.end());
                const std::vector<std::string> records = command_records(words);
                if (!records.empty()) return records;
            }
            return std::vector<std::string>{};
        };
        if (!experiments.empty() && experiments.size() <= 79) {
            const std::vector<std::string> lines = command({"EXPERIMENT", "'" + experiments + "'", "!"});
            if (!lines.empty()) return lines;
        }
        std::vector<std::string> lines = command({"!"});
        if (!lines.empty()) lines.push_back("; NO EXPERIMENTAL FILE");
        return lines;
    }

    std::string keyboard_;
};

}  // namespace kv::test
