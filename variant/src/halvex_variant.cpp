#include "variant/build_variant.h"

const BuildVariant kBuildVariant = BuildVariant::Monitor;
