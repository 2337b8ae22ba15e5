// Identifiers of the advertising unit and the games service, read from configuration.
#pragma once

#include <string>

namespace cubi {

class World;

// The advertising unit identifier (a configuration value).
std::string ad_unit_id(World& w);

}  // namespace cubi
