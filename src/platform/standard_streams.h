// The standard streams of a windowed program: when a text window takes them
// over, everything written to the standard output and error units goes to
// that window and the keyboard unit reads the lines typed into it. Without
// one, the units use the process's own streams.
#pragma once

#include <string>
#include <string_view>

namespace kv {

/// What a text window offers as the process's standard streams.
class StandardStreams {
public:
    virtual ~StandardStreams() = default;
    /// Shows TEXT (line ends as "\n") written to standard output (ERROR_STREAM
    /// false) or standard error (true).
    virtual void write_text(std::string_view text, bool error_stream) = 0;
    /// Waits for the next typed line (without its line end). False at the
    /// end of the input (the window closed).
    virtual bool read_line(std::string& line) = 0;
    /// Typed characters are shown (true) or hidden (false, a secret).
    virtual void set_echo(bool on) = 0;
};

/// Installs STREAMS (kept by the caller while installed); nullptr gives the
/// units back the process's own streams.
void install_standard_streams(StandardStreams* streams);
/// The installed text window, nullptr when none.
StandardStreams* installed_standard_streams();

}  // namespace kv
