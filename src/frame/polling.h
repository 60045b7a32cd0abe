// The polling point of long calculations: the windowed program yields to its
// message loop there, so that its windows stay alive and its abort buttons
// and mouse abort are served. Without a registered poll action it does nothing.
#pragma once

namespace kv {

/// Runs the registered poll action; nothing when none is registered.
void OSBELL();

using PollAction = void (*)();
/// Registers ACTION as what OSBELL runs (nullptr: nothing).
void set_poll_action(PollAction action);

}  // namespace kv
