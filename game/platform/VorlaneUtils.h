#pragma once

#include "platform/Utils.h"

namespace Vorlane {

// The maker's copy of the platform helpers: the same functions with the same behaviour.
class VorlaneUtils : public Tessaly::Utils {
};

} // namespace Vorlane
