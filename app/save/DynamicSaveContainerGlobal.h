#pragma once

#include "app/save/DynamicSaveContainerGeneric.h"

namespace HalvernTools {

// A container for entries of any type.
class DynamicSaveContainerGlobal : public DynamicSaveContainerGeneric<DynamicSaveDataObject> {};

}  // namespace HalvernTools
