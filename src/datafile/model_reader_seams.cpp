// Readers of the models whose phase blocks this build cannot read yet.
// Each fails honestly: error 9100 "RDFn: the model-n phase reader is not
// available in this build", the failure flag set, so the load stops and
// the previous system stays (never a phase quietly skipped).
#include <string>

#include "datafile/datafile_state.h"
#include "datafile/model_readers.h"
#include "datafile/reader_output.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

namespace {

void reader_not_built(int model) {
    const std::string text = "RDF" + std::to_string(model) + ": the model-" + std::to_string(model) +
                             " phase reader is not available in this build";
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, text);
    listing_and_screen(free_form(text));
    datafile_state().GFAIL = 1;
}

}  // namespace

void RDF13(int&, int&, int&) { reader_not_built(13); }
void RDF15(int&, int&, int&) { reader_not_built(15); }
void RDF16(int&, int&, int&) { reader_not_built(16); }
void RDF21(int&, int&, int&) { reader_not_built(21); }

}  // namespace kv
