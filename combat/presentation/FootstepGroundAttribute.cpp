#include "combat/presentation/FootstepGroundAttribute.h"
