// The process environment: environment variables and the user's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

/// The value of environment variable NAME; nothing when it is not set.
std::optional<std::string> environment_variable(std::string_view name);
/// Sets NAME to VALUE for this process (and the commands it starts). True on success.
bool set_environment_variable(std::string_view name, std::string_view value);
/// Removes NAME from the environment of this process. True on success.
bool unset_environment_variable(std::string_view name);
/// The login name of the user running the process: the password file's entry of the
/// real user, else USER or LOGNAME; "" when none can be found.
std::string user_name();
/// The name of the first entry for UID in TEXT, a password file's content (one
/// name:password:uid:gid:comment:home:shell a line); nothing when no well-formed line has it.
std::optional<std::string> password_entry_name(std::string_view text, std::uint32_t uid);
/// Tests: make user_name() return NAME until cleared with nullptr.
void fix_user_name_for_tests(const std::string* name);

}  // namespace kv
