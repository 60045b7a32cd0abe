/*
 * Converts text to and from integer character codes and assembles two fixed-length listing formats
 * by appending literal and caller-supplied pieces at a running offset.
 */
#include "optimise/format_codes.h"

#include <string>

namespace kv {

namespace {

// Appends the codes of text at out[at..] and returns the next place.
int put_text(int* out, int at, const std::string& text) {
    ENCDE(static_cast<int>(text.size()), text.data(), out + at);
    return at + static_cast<int>(text.size());
}

int put_codes(int* out, int at, const int* codes, int n) {
    for (int i = 0; i < n; ++i) out[at + i] = codes[i];
    return at + n;
}

}  // namespace

void ENCDE(const int& n, const char* chars, int* codes) {
    // Going through unsigned char keeps codes in 0..255 where char is signed: byte 0xE9 gives 233,
    // not -23.
    for (int i = 0; i < n; ++i) codes[i] = static_cast<unsigned char>(chars[i]);
}

void DECDE(const int& n, const int* codes, char* chars) {
    // No terminating null is written; chars holds exactly n characters.
    for (int i = 0; i < n; ++i) chars[i] = static_cast<char>(static_cast<unsigned char>(codes[i]));
}

void MFMT77(const int* f10, const int* q20, int* out1, int* out2) {
    int at = put_text(out1, 0, "(");
    at = put_codes(out1, at, f10, 10);
    at = put_text(out1, at, ",1X,3(");
    at = put_codes(out1, at, f10, 10);
    // The blanks fill out1 to MFMT77_LENGTH: 1 + 10 + 6 + 10 + 8 = 35.
    put_text(out1, at, "))" + std::string(6, ' '));

    at = put_text(out2, 0, "(2(");
    at = put_codes(out2, at, q20, 20);
    // Likewise 3 + 20 + 12 = 35.
    put_text(out2, at, "),3X,L1)" + std::string(4, ' '));
}

}  // namespace kv
