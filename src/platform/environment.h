// The process environment: environment variables and the user's name.
#pragma once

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
/// The login name of the user running the process; "" when none can be found.
std::string user_name();
/// Tests: make user_name() return NAME until cleared with nullptr.
void fix_user_name_for_tests(const std::string* name);

}  // namespace kv
