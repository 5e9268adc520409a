#pragma once

namespace velmora {

// Facts of the build, fixed when the build folder is configured.
struct BuildInfo
{
    // "YYYY-MM-DD" (SOURCE_DATE_EPOCH when set, for reproducible builds).
    static const char *date();
};

} // namespace velmora
