/*
 * Checks numbers against inclusive bounds and either returns a value to use or throws
 * ChartException naming the setting and the number given. InRange refuses what lies outside, while
 * the others move a program's value to a bound and use Loading to refuse a stored one instead.
 */
#include "chart/engine/TeeLimits.h"

#include "chart/engine/TeEngine.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace TeeLimits {

int InRange(const char *Setting, int Value, int Min, int Max)
{
    if (Value < Min || Value > Max)
        throw ChartException(std::string(Setting) + " must be between " + std::to_string(Min) + " and " +
                             std::to_string(Max) + " (" + std::to_string(Value) + " given)");
    return Value;
}

double InRange(const char *Setting, double Value, double Min, double Max)
{
    // The test is negated because comparisons with NaN are false, so NaN fails it and throws.
    if (!(Value >= Min && Value <= Max))
        throw ChartException(std::string(Setting) + " must be between " + SysUtils::FloatToStr(Min) + " and " +
                             SysUtils::FloatToStr(Max) + " (" + SysUtils::FloatToStr(Value) + " given)");
    return Value;
}

int Raised(const char *Setting, int Value, int Min, int Max, bool Loading)
{
    // With Min 1 and Max 100, a program's -5 becomes 1, a loaded -5 throws, and 101 throws either
    // way.
    return InRange(Setting, Loading ? Value : std::max(Value, Min), Min, Max);
}

int Lowered(const char *Setting, int Value, int Max, bool Loading)
{
    if (Loading && Value > Max)
        throw ChartException(std::string(Setting) + " must be at most " + std::to_string(Max) + " (" +
                             std::to_string(Value) + " given)");
    return std::min(Value, Max);
}

int Brought(const char *Setting, int Value, int Min, int Max, bool Loading)
{
    // std::clamp requires that Min is not greater than Max.
    return Loading ? InRange(Setting, Value, Min, Max) : std::clamp(Value, Min, Max);
}

double Raised(const char *Setting, double Value, double Min, bool Loading)
{
    // NaN needs its own test: Value < Min is false for it, and std::max below would return it
    // unchanged.
    if (std::isnan(Value) || (Loading && Value < Min))
        throw ChartException(std::string(Setting) + " must be at least " + SysUtils::FloatToStr(Min) + " (" +
                             SysUtils::FloatToStr(Value) + " given)");
    return std::max(Value, Min);
}

} // namespace TeeLimits
