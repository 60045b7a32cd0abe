/*
 * Keeps a list of plot events in one process-wide recorder and turns them into text lines. Events
 * enter through plot_recorder_keep, which drops them while the recorder is detached; the readers
 * work on the list whether it is attached or not. The line readers and the file writer share one
 * formatter, so both show an event alike except for the end of a page.
 */
#include "plot/plot_recorder.h"

#include "frame/file_replace.h"
#include "frame/record_format.h"

namespace kv {
namespace {

// Gives numbers one spelling whether or not the format writes a zero before the point: 0.5 as
// ".5000" becomes "0.5000", and -0.25 as "-.2500" becomes "-0.2500". Negative zero compares equal
// to 0.0 and is replaced by plain zero.
std::string number(double v) {
    std::string s = write_record("(F0.4)", {v == 0.0 ? 0.0 : v});  // no "-" on a zero
    if (s.starts_with('.')) s.insert(0, "0");
    if (s.starts_with("-.")) s.insert(1, "0");
    return s;
}

// Each coordinate brings its own leading blank, so the result joins directly onto a keyword and an
// empty list adds nothing.
std::string points(const std::vector<PlotPoint>& p) {
    std::string s;
    for (const PlotPoint& q : p) s += " " + number(q.x) + " " + number(q.y);
    return s;
}

const char* align_name(TextAlign a) {
    switch (a) {
        case TextAlign::CENTRE: return "CENTRE";
        case TextAlign::END: return "END";
        default: return "START";
    }
}

std::string line_of(const PlotEvent& e) {
    switch (e.kind) {
        case PlotEvent::Kind::MOVE: return "MOVE" + points(e.points);
        case PlotEvent::Kind::LINE: return "LINE" + points(e.points);
        case PlotEvent::Kind::TEXT:
            return "TEXT" + points(e.points) + " " + number(e.height) + " " + number(e.angle) + " " +
                   align_name(e.align) + " \"" + e.text + "\"" + (e.under_lines ? " UNDER_LINES" : "");
        case PlotEvent::Kind::HARDWARE_TEXT: return "HARDWARE_TEXT \"" + e.text + "\"";
        case PlotEvent::Kind::POLYGON:
            return "POLYGON " + std::to_string(e.points.size()) + points(e.points);
        case PlotEvent::Kind::STYLE: return "STYLE " + std::to_string(e.style) + (e.fine ? " FINE" : "");
        case PlotEvent::Kind::FONT: return "FONT " + number(e.height);
        case PlotEvent::Kind::POSTSCRIPT: return "POSTSCRIPT \"" + e.text + "\"";
        case PlotEvent::Kind::PAGE_END: return "PAGE_END";
    }
    return "";
}

}  // namespace

PLOT_RECORDER& plot_recorder() {
    static PLOT_RECORDER r;
    return r;
}

void plot_recorder_attach() {
    // Events of an earlier recording are dropped here, not on detach, so they must be read before
    // the next attach.
    plot_recorder().EVENTS.clear();
    plot_recorder().ATTACHED = true;
}

void plot_recorder_detach() { plot_recorder().ATTACHED = false; }

std::vector<std::string> plot_recorder_lines() {
    std::vector<std::string> lines;
    for (const PlotEvent& e : plot_recorder().EVENTS) lines.push_back(line_of(e));
    return lines;
}

// Returns copies in recording order, so the result stays valid after a later attach empties the
// list.
std::vector<PlotEvent> plot_recorder_events(PlotEvent::Kind kind) {
    std::vector<PlotEvent> out;
    for (const PlotEvent& e : plot_recorder().EVENTS)
        if (e.kind == kind) out.push_back(e);
    return out;
}

bool plot_recorder_write(const std::string& path) {
    std::vector<std::string> lines;
    // Only here does a page end carry its text, the plot file name; plot_recorder_lines gives the
    // bare keyword.
    for (const PlotEvent& e : plot_recorder().EVENTS)
        lines.push_back(e.kind == PlotEvent::Kind::PAGE_END ? line_of(e) + " \"" + e.text + "\"" : line_of(e));
    return replace_text_file(path, lines);
}

void plot_recorder_keep(PlotEvent event) {
    if (plot_recorder().ATTACHED) plot_recorder().EVENTS.push_back(std::move(event));
}

}  // namespace kv
