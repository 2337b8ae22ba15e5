// Placeholder configuration until the services land.
#include "services/config.h"

namespace cubi {

std::string ad_unit_id(World&) { return "test-ad-unit-0000"; }

}  // namespace cubi
