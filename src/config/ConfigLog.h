#pragma once

#include <QLoggingCategory>

namespace velmora {

// Log category of the settings and data-file code ("velmora.config"). Problems with files
// are logged here and never shown to the operator.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)

} // namespace velmora
