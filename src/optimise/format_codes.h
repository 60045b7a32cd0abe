// Format texts carried as arrays of character codes, as the library's
// monitors receive them: the conversions both ways and the builder of the
// two listing formats of a monitor from its edit descriptors.
#pragma once

namespace kv {

/// Length of each format text that MFMT77 builds.
constexpr int MFMT77_LENGTH = 35;

/// codes(i) = the character code (0..255) of chars(i), i = 1..n.
void ENCDE(const int& n, const char* chars, int* codes);
/// chars(i) = the character of code codes(i), i = 1..n.
void DECDE(const int& n, const int* codes, char* chars);

/// From the 10 codes of an edit descriptor f10 and the 20 of q20: out1 the
/// 35 codes of "(f,1X,3(f))" and 6 blanks, out2 those of "(2(q),3X,L1)" and
/// 4 blanks.
void MFMT77(const int* f10, const int* q20, int* out1, int* out2);

}  // namespace kv
