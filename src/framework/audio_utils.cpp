#include "framework/audio_utils.h"

namespace Emberwild {

HEARTH_REGISTER(AudioUtils) {}

}  // namespace Emberwild
