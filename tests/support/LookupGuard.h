#pragma once

#include <string>
#include <vector>

namespace zxtest {

// The names this process asked the resolver for and the guard refused (see LookupGuard.cpp), in order.
std::vector<std::string> refusedLookups();

} // namespace zxtest
