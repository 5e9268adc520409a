/*
 * Defines the velmora.config logging category declared in the header.
 */
#include "config/ConfigLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcConfig, "velmora.config")

} // namespace velmora
