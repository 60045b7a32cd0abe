// The arithmetic of the quantities of the command language, shared by the
// application variables of the Set command and the experiment command: the
// sum, difference, product and quotient of two operands and the logarithms,
// exponential and square root of one, each operand a number or a quantity
// (a user variable, or a value of KV_LIST_VALUE). Kinds are numbered as the
// keywords of menu 58; the Set command's menus 40 and 50 number them one
// higher (their entry 1 is the undefined value).
#pragma once

#include <string_view>

#include "frame/module_menu.h"

namespace kv {

/// Quantity kinds that are not values of KV_LIST_VALUE.
constexpr int QUANTITY_USER_VARIABLE = 11;
constexpr int QUANTITY_SUM = 12;
constexpr int QUANTITY_DIFFERENCE = 13;
constexpr int QUANTITY_PRODUCT = 14;
constexpr int QUANTITY_QUOTIENT = 15;
constexpr int QUANTITY_LOG10 = 16;
constexpr int QUANTITY_LN = 17;
constexpr int QUANTITY_EXP = 18;
constexpr int QUANTITY_ROOT = 19;

/// Magnitudes the command arithmetic treats as unusable.
double KV_LOWDPLIMIT();
double KV_HIGHDPLIMIT();

/// The value of an operand TEXT: a number (SGUCTD: also a/b, a*b), or else a
/// quantity word of MENU other than the operators 12 to 19, matched by the
/// keyword matcher among the quantity words only (entry FIRST of MENU is
/// kind 1): a user variable (with its name in brackets), or a value of
/// KV_LIST_VALUE taken silently. A blank text, an operator or any other word
/// is undefined. ERROR_CODE is 0 afterwards.
double quantity_operand(std::string_view TEXT, const ModuleMenu& MENU, int FIRST);

/// A + B, A - B, A x B or A / B for the kinds 12 to 15: undefined when an
/// operand is, or when the result lies beyond 1e300 in magnitude, or is not
/// 0 and below 1e-300. A quotient is 0 for A = 0 and undefined for B = 0 or
/// when the magnitudes lie 1e300 or more apart.
double quantity_arithmetic(int KIND, double A, double B);

/// log10, ln, exp or the square root of X for the kinds 16 to 19: undefined
/// for an undefined X, for X at or below 1e-300 (logarithms and root), and
/// for exp from ln(1e300) on.
double quantity_function(int KIND, double X);

}  // namespace kv
