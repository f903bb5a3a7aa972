#pragma once

// umockdev's C API without glib's TRUE and FALSE macros, which would otherwise replace the Win32
// constants of the platform headers in whatever is included after it.
#include <umockdev.h>

#undef TRUE
#undef FALSE
