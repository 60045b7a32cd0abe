// The call-backs through which the lower layers reach the higher ones. Each
// lower layer owns its hook and acts without it (see docs/design/README.md, "A lower
// layer reaches a higher one through a hook it owns"); the shell registers
// them all here, before anything else of the start-up runs.
#pragma once

namespace kv {

/// Registers every hook of the lower layers with its higher routine:
/// - the command reader's option processor: KVOPTN (shell);
/// - the error store's species names: SPECIES_NAME(i, 2) (interface);
/// - the window thread's Ctrl+C action: request_user_abort (frame);
/// - the optimiser's monitors: the calculation temperature (interface), the
///   assessment's message level and graph offsets and its progress graph
///   KV_ASSGPH (assessment);
/// - the calculation entry's listings: VUVUZODEDI_WRITE_INPUT, PRNTNEW (modules);
/// - the calculation modules' module-14 compute: APPLIC (mapping).
/// Called first by INITIALISE_KALVOR_2; tests of the hooked paths call it
/// in their set-up.
void install_layer_hooks();

}  // namespace kv
