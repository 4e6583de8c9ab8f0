#pragma once

#include <initializer_list>
#include <string>

// Fills the conversions of a format read from the text files ("%d", "%s", "%@", with any flags, width and
// length) with already formatted arguments, in order; "%%" becomes "%". The text comes from a data file and
// is never handed to printf, so a translation with a stray or missing conversion shows oddly but cannot
// read past the arguments: from the first conversion that has no argument left, the rest stays as written.
std::string fillFormat(const std::string& format, std::initializer_list<std::string> args);
