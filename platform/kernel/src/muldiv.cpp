// MulDiv: scaling with a 64-bit intermediate product.
#include <winbase.h>

#include <cstdlib>

ZPLAT_API int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long divisor = nDenominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Round half away from zero: move the product half a divisor away from zero before dividing.
  long long half = divisor / 2;
  long long result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  if (result > 2147483647LL || result < -2147483647LL) return -1;
  return static_cast<int>(result);
}
