#pragma once
// printf's "%e" and "%0.6f" of doubles without its cost, for the plot CSV files' millions of
// cells: the digits come from one scaled multiplication rounded to the nearest integer. That
// answer is printf's unless the scaled value lies so close to a half that the multiplication's
// rounding could decide it; then, and for what the fast path does not cover (zero, values not
// finite, very large fixed values), the functions answer null and the caller formats exactly.
namespace tyx::ir::plots {

// "%e": d.dddddde+XX. Null when the fast path cannot tell; otherwise the end of the text.
char* QuickExponent(double value, char* out);
// "%0.6f" for magnitudes below 1e6. Null when the fast path cannot tell.
char* QuickFixed6(double value, char* out);

} // namespace tyx::ir::plots
