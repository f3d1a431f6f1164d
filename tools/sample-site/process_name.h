#pragma once

namespace qindrel::sample_site {

// Gives this process the name that process lists show. The programs start the site through a
// descriptor of its file, so the system would otherwise name it after that descriptor's number.
void NameProcess(const char* name);

}  // namespace qindrel::sample_site
