// A few lines on the machine the game runs on, for a problem report: the system (uname), the distribution
// (os-release) and what the backend draws with.
#pragma once

#include <string>

namespace PG50 {

// "system: Linux 6.1.0 #1 SMP ... x86_64" and "distribution: Debian GNU/Linux 12 (bookworm)", one a line, each
// line saying "unknown" for what cannot be learned.
std::string pfDescribeSystem();
// The distribution's name from an os-release text: PRETTY_NAME, else NAME and VERSION; empty when neither.
std::string pfDistributionOf(const std::string& osRelease);

}  // namespace PG50
