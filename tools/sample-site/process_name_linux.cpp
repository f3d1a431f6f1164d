#include <sys/prctl.h>

#include "process_name.h"

namespace qindrel::sample_site {

// The system keeps the first 15 bytes, as it does of a program's file name.
void NameProcess(const char* name) { prctl(PR_SET_NAME, name); }

}  // namespace qindrel::sample_site
