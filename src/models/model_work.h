// Work values of the Gibbs-energy term evaluators of the core models.
#pragma once

namespace kv {

struct MODEL_WORK_VALUES {
    /// Two work values of the Redlich-Kister and related term evaluators;
    /// the undefined value until an evaluator sets them.
    double WORK_VALUE_1 = -1234567.0;
    double WORK_VALUE_2 = -1234567.0;
};

/// The one process-wide set of model work values.
MODEL_WORK_VALUES& model_work_values();

}  // namespace kv
