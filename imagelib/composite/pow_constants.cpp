// The two constants of Pow, computed once when the library is loaded.
#include <cmath>

#include "arith_rules.h"

namespace mvcomposite {

const double POW_LOG_LIMIT = std::log(2.0) * 1023.9975;
const double POW_HUGE = std::pow(2.0, 1023.9975);

}  // namespace mvcomposite
