// Exports of the graph files: load one, ask what it holds, set the output
// units, take the curves of one plot and the name of the file written last.
#include <algorithm>

#include "library/export_boundary.h"
#include "plot/graph_browser.h"

using namespace kv;

extern "C" {

int32_t gph_load_file(const char* name, int32_t name_length) {
    // An exception comes back as 9998; otherwise the caller gets the result of GPH_LOAD_FILE
    // unchanged.
    return guarded("gph_load_file", LIBRARY_CALL_FAILED_CODE, [&] { return GPH_LOAD_FILE(text_in(name, name_length)); });
}

int32_t gph_num_items(int32_t* components, int32_t* phases, int32_t* species) {
    return guarded("gph_num_items", 0, [&] {
        // The counts go to locals first, so a null output pointer costs only that one output: the
        // others are written and the result is still returned.
        std::int32_t c = 0, p = 0, s = 0;
        const int n = GPH_NUM_ITEMS(c, p, s);
        put(components, c);
        put(phases, p);
        put(species, s);
        return n;
    });
}

void gph_item_name(const int32_t* list, const int32_t* item, char* name, int32_t name_length) {
    guarded_void("gph_item_name", [&] { text_out(name, name_length, GPH_ITEM_NAME(index_in(list), index_in(item)).view()); });
}

int32_t gph_phase_num_from_species(const int32_t* s) {
    return get1("gph_phase_num_from_species", 0, s, GPH_PHASE_NUM_FROM_SPECIES);
}

int32_t gph_species_stable(const int32_t* s) { return get1("gph_species_stable", KV_FALSE, s, GPH_SPECIES_STABLE); }

void get_gph_phase_info(const int32_t* p, int32_t* amount, int32_t* volume) {
    guarded_void("get_gph_phase_info", [&] {
        std::int32_t a = 0, v = 0;
        GET_GPH_PHASE_INFO(index_in(p), a, v);
        put(amount, a);
        put(volume, v);
    });
}

void get_gph_info(int32_t* one_value, int32_t* pressure_given, int32_t* viscosity, int32_t* volume, int32_t* ph,
                  int32_t* user_variables, int32_t* temperature_unit) {
    guarded_void("get_gph_info", [&] {
        const auto info = GET_GPH_INFO();
        // The order must match that of the array from GET_GPH_INFO, since entry k goes to out[k]:
        // info[0] to one_value, info[6] to temperature_unit.
        int32_t* out[7] = {one_value, pressure_given, viscosity, volume, ph, user_variables, temperature_unit};
        for (std::size_t k = 0; k < 7; ++k) put(out[k], info[k]);
    });
}

void set_gph_units(const int32_t* kind, const int32_t* value) {
    guarded_void("set_gph_units", [&] {
        // Both arguments are converted before the test, so two bad ones are both recorded. If
        // either is absent, nothing is set.
        const auto k = int_in(kind), v = int_in(value);
        if (k && v) KV_SET_GPH_UNITS(*k, *v);
    });
}

int32_t gph_create_plot(const char* file_name, int32_t file_name_length, const int32_t* options, int32_t* points,
                        int32_t* curves, double* x, float* y, char* abscissa_title, int32_t abscissa_title_length,
                        char* ordinate_title, int32_t ordinate_title_length, char* graph_title,
                        int32_t graph_title_length) {
    return guarded("gph_create_plot", 0, [&] {
        // Every argument is checked before the plot is built: the curve
        // arrays are the caller's, and a bad text length must not reach them.
        const bool arrays = output_ok(options) & output_ok(x) & output_ok(y) & output_ok(points) & output_ok(curves);
        const std::string_view name = text_in(file_name, file_name_length);
        // A single & evaluates each operand, where && would stop at the first failure, so each bad
        // buffer gets its own record.
        const bool titles = text_buffer_ok(abscissa_title, abscissa_title_length) &
                            text_buffer_ok(ordinate_title, ordinate_title_length) &
                            text_buffer_ok(graph_title, graph_title_length);
        // Starting from arrays keeps the loop from reading through a null options pointer. The
        // caller must supply 20 options; checking stops at the first bad one.
        bool settings = arrays;
        for (int k = 0; settings && k < 20; ++k) settings = int_in(options + k).has_value();
        // On refusal no output is touched, titles included. The return value is 0 here, after a
        // plot and after an exception alike, so it does not tell them apart.
        if (!arrays || !titles || !settings) return 0;
        // The curves go straight into the caller's x and y, whose sizes are not passed in, so the
        // caller must provide enough room. An unreadable file name is not refused above; it
        // arrives here as an empty text.
        const GRAPH_PLOT plot = GPH_CREATE_PLOT(name, options, x, y);
        *points = plot.POINTS;
        *curves = plot.CURVES;
        // Each title is cut or blank-padded to its buffer: a 10-character title in a buffer of 12
        // gets two blanks and no terminating NUL.
        text_out(abscissa_title, abscissa_title_length, plot.ABSCISSA_TITLE.view());
        text_out(ordinate_title, ordinate_title_length, plot.ORDINATE_TITLE.view());
        text_out(graph_title, graph_title_length, plot.GRAPH_TITLE.view());
        return 0;
    });
}

void kv_get_gph_file_name(char* name, int32_t name_length) {
    guarded_void("kv_get_gph_file_name", [&] { text_out(name, name_length, KV_GET_GPH_FILE_NAME().view()); });
}

}  // extern "C"
