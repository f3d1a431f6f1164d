// A library that ends the process that loads it, with the exit code 42: planted where no
// library may ever be loaded from, it shows at once whether the loader looked there.

#include <unistd.h>

namespace {

[[gnu::constructor]] void EndTheProcess() { _exit(42); }

}  // namespace
