#pragma once

// The build-time choice between the two programs. Shared code is compiled once and reads the
// constant through this declaration; each program links the definition of its own variant.
enum class BuildVariant { TuningWizard, Monitor };

extern const BuildVariant kBuildVariant;
