/*
 * Walks the format once, copying plain characters and putting the next argument in place of each
 * conversion, whatever its letter: "%d of %s" with "3" and "x" gives "3 of x".
 */
#include "common/TextFormat.h"

#include <cctype>
#include <cstring>

std::string fillFormat(const std::string& format, std::initializer_list<std::string> args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < format.size() && !std::isalpha(static_cast<unsigned char>(format[end])) &&
               format[end] != '@') {
            ++end;
        }
        // Length letters are alphabetic too, so the scan above stops on them. In "%ld" this step
        // moves on to the d, which would otherwise stay in the output.
        while (end < format.size() && std::strchr("hlLqjzt", format[end]) != nullptr) {
            ++end;
        }
        if (end >= format.size() || next == args.end()) {
            out.append(format, i, std::string::npos);
            break;
        }
        out += *next++;
        i = end;
    }
    return out;
}
