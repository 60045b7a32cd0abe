// Small helpers beside the primitives: the screen and print modes (the
// device codes of DEVICE_STATE), relative pen moves, a box, and the switch
// and file of the plot metafile.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/constants.h"
#include "frame/file_units.h"

namespace kv {

/// The screen mode is DEVICE_STATE.SCREEN_DEVICE, the print mode HARDCOPY_DEVICE.
void SET_SCREEN_MODE(const std::int32_t& MODE);
std::int32_t GET_SCREEN_MODE();
void SET_PRINT_MODE(const std::int32_t& MODE);
std::int32_t GET_PRINT_MODE();
/// True when MODE is the print mode or the screen mode.
LOGICAL IS_OUTPUT_MODE(const std::int32_t& MODE);

/// POSITN / JOIN to the pen position + (DX, DY).
void MOVE(const float& DX, const float& DY);
void JOIN_RELATIVE(const float& DX, const float& DY);
/// POSITN(X1, Y1), then JOIN to (X1, Y2), (X2, Y2), (X2, Y1), (X1, Y1).
void DRAW_BOX(const float& X1, const float& Y1, const float& X2, const float& Y2);

/// The metafile switch: on for FLAG 1, off for any other value.
void METAON(const std::int32_t& FLAG);
/// The metafile unit while the switch is on, else 0.
void METAQ(std::int32_t& UNIT);

/// Starts recording into the file NAME (260 characters): switches recording
/// on, closes a metafile unit still open, and opens the file on the first
/// free unit ("SU"), unless write_refusal refuses it (a file this run has
/// open, or one of IN_USE, the files the caller's modules still read from).
/// When it is refused or cannot be opened, a line on the screen says so
/// naming the file, recording is off again and ERROR_CODE is 5.
void KV_RECORD_TO_METAFILE(std::string_view NAME, const std::vector<FileInUse>& IN_USE = {});
/// Closes the metafile unit and switches recording off.
void KV_STOP_RECORD_TO_METAFILE();

}  // namespace kv
