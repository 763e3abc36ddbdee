#pragma once

#include <string_view>

// The backend's seed file (catalog, drop tables, title data, news, starter grant), built into the program. The
// service never reads content itself: apps and tests hand it this text.
namespace content::backend {

std::string_view SeedJson();

}  // namespace content::backend
