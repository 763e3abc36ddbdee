#include "combat/player/FootstepGroundAttribute.h"
