/*
 * Turns XML property lists into ValueDict trees and back. For reading, parse lets pugixml build
 * the document and then has a Reader walk it, its value and dict methods calling each other for
 * nested containers. The first error ends the walk, and the caller's dictionary is filled only
 * after the whole document was accepted. For writing, toXml goes through writeDict and writeValue,
 * which recurse in the same way and build the full text in memory before FileUtils puts the file
 * in place.
 */
#include "engine/io/PropertyList.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Deeper nesting than any real file; stops a hostile file from exhausting the stack.
const int kMaxDepth = 256;

bool isBlank(const char* text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// Comments and CDATA sections split text into several nodes, so the pieces are joined:
// "a<!--x-->b" gives "ab". Child elements are ignored.
std::string textOf(const pugi::xml_node& node)
{
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Walks one document. error keeps the first reason and doubles as a signal: element returns false
// both for skippable blanks and for stray text, and only a non-empty error tells them apart.
class Reader {
public:
    std::string error;

    bool value(const pugi::xml_node& node, Value& out, int depth)
    {
        // The root dictionary has depth 0 and each container adds one for its contents, so a value
        // at depth 257 is refused.
        if (depth > kMaxDepth) return fail("nesting is too deep");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            ValueDict dict;
            // The local variable hides the method, hence this->. The depth is passed unchanged
            // because dict itself adds one for its entries.
            if (!this->dict(node, dict, depth)) return false;
            out = Value(std::move(dict));
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            ValueArray array;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (!element(child)) {
                    // False without an error means a blank or a comment, which is passed over.
                    if (!error.empty()) return false;
                    continue;
                }
                Value item;
                if (!value(child, item, depth + 1)) return false;
                array.push_back(std::move(item));
            }
            out = Value(std::move(array));
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            // Not trimmed, unlike numbers and dates: blanks are part of a string value.
            out = Value(textOf(node));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            std::string text = trimmed(textOf(node));
            // strtoll reports overflow through errno but never clears it, so a value left by an
            // earlier call would reject a good number.
            errno = 0;
            char* end = nullptr;
            long long number = std::strtoll(text.c_str(), &end, 10);
            // The whole text must be a number: "12x" stops at x, 9223372036854775808 gives ERANGE,
            // and empty text needs its own test because end then already points at the terminator.
            if (text.empty() || *end != '\0' || errno == ERANGE) return fail("bad integer '" + text + "'");
            out = Value(static_cast<int64_t>(number));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            std::string text = trimmed(textOf(node));
            char* end = nullptr;
            double number = std::strtod(text.c_str(), &end);
            // Overflow is not an error here: "1e999" becomes infinity. The "nan" and "inf" that
            // realText writes are read back too.
            if (text.empty() || *end != '\0') return fail("bad real '" + text + "'");
            out = Value(number);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = Value(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = Value(trimmed(textOf(node)));
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::string packed;
            // Only line breaks and indentation are removed; the content is kept in its encoded
            // form, not decoded.
            for (char c : textOf(node)) {
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') packed.push_back(c);
            }
            out = Value(std::move(packed));
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

    // Reads key and value elements in pairs. A failure may leave earlier pairs in out, so callers
    // pass a local dictionary and discard it.
    bool dict(const pugi::xml_node& node, ValueDict& out, int depth)
    {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (!element(child)) {
                if (!error.empty()) return false;
                continue;
            }
            if (std::strcmp(child.name(), "key") != 0) {
                return fail(std::string("expected <key>, found <") + child.name() + ">");
            }
            std::string key = textOf(child);
            pugi::xml_node valueNode = child.next_sibling();
            // Blanks and comments may stand between a key and its value. A second <key> here is
            // taken as the value and refused by value as an unknown element.
            while (valueNode && !element(valueNode)) {
                if (!error.empty()) return false;
                valueNode = valueNode.next_sibling();
            }
            if (!valueNode) return fail("key '" + key + "' has no value");
            Value item;
            if (!value(valueNode, item, depth + 1)) return false;
            out.set(key, std::move(item));
            // Jumps to the value so that the loop's next step reaches the following key; otherwise
            // the value would be checked as a key and refused.
            child = valueNode;
        }
        return true;
    }

private:
    // True for an element; blank text and comments are skipped, other text is an error.
    bool element(const pugi::xml_node& node)
    {
        if (node.type() == pugi::node_element) return true;
        if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !isBlank(node.value())) {
            // The quoted text is cut to 40 bytes to keep the log line short. The result of fail is
            // not needed, as false follows anyway.
            fail("stray text '" + trimmed(node.value()).substr(0, 40) + "'");
        }
        return false;
    }

    bool fail(const std::string& reason)
    {
        // Later failures must not replace the first reason. The constant false lets callers write
        // "return fail(...)".
        if (error.empty()) error = reason;
        return false;
    }
};

bool parse(const char* data, size_t size, ValueDict& out, const std::string& resource)
{
    // Cleared before any check, so each failing return leaves it empty.
    out.clear();
    if (!data || size == 0) {
        log("Failed to read property list '%s': no data.", resource.c_str());
        return false;
    }
    pugi::xml_document document;
    // Keep text that is only blanks (a string value of spaces).
    pugi::xml_parse_result parsed =
        document.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        log("Failed to read property list '%s': %s at offset %td.", resource.c_str(), parsed.description(),
            parsed.offset);
        return false;
    }
    pugi::xml_node root = document.document_element();
    // The plist wrapper is optional: a document whose root is the dict itself is accepted.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node child = root.first_child();
        while (child && child.type() != pugi::node_element) child = child.next_sibling();
        // A plist without elements gives a null node, which the next check refuses.
        root = child;
    }
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        log("Failed to read property list '%s': the root is not a dictionary.", resource.c_str());
        return false;
    }
    Reader reader;
    // Filled apart from out, so a document that fails halfway leaves nothing behind.
    ValueDict dict;
    if (!reader.dict(root, dict, 0)) {
        log("Failed to read property list '%s': %s.", resource.c_str(), reader.error.c_str());
        return false;
    }
    out = std::move(dict);
    return true;
}

void appendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        // Without the unsigned value, bytes of UTF-8 sequences could be negative and pass for
        // control characters below 0x20.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\0') break;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            // A carriage return is written as "&#xD;" because an XML reader turns a plain one into
            // a newline.
            if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7f) {
                // The longest reference, such as "&#x1F;", takes six characters and the
                // terminator.
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#x%X;", u);
                out += ref;
            } else {
                out.push_back(c);
            }
        }
    }
}

std::string realText(double number)
{
    // NaN never equals itself, so the comparison in the loop below could not succeed for it.
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
    char buffer[40];
    // Shortest text that reads back as the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) break;
    }
    return buffer;
}

// Declared ahead because writeDict and writeValue call each other.
void writeValue(std::string& out, const Value& value, int depth);

void indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), '\t'); }

void writeDict(std::string& out, const ValueDict& dict, int depth)
{
    bool any = false;
    // Null entries are left out, so a dictionary holding nothing else is written as <dict/>, like
    // an empty one.
    for (const auto& entry : dict) any = any || !entry.second.isNull();
    indent(out, depth);
    if (!any) {
        out += "<dict/>\n";
        return;
    }
    out += "<dict>\n";
    for (const auto& entry : dict) {
        if (entry.second.isNull()) continue;
        indent(out, depth + 1);
        out += "<key>";
        appendEscaped(out, entry.first);
        out += "</key>\n";
        writeValue(out, entry.second, depth + 1);
    }
    indent(out, depth);
    out += "</dict>\n";
}

void writeValue(std::string& out, const Value& value, int depth)
{
    switch (value.type()) {
    // Returns before the indentation, so no blank line appears. In an array the later items move
    // up: 1, null, 2 reads back as two items.
    case Value::Type::Null: return;
    case Value::Type::Dict: writeDict(out, value.asDict(), depth); return;
    case Value::Type::Array: {
        bool any = false;
        for (const auto& item : value.asArray()) any = any || !item.isNull();
        indent(out, depth);
        if (!any) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const auto& item : value.asArray()) writeValue(out, item, depth + 1);
        indent(out, depth);
        out += "</array>\n";
        return;
    }
    default: break;
    }
    // Containers have returned by now; the remaining types share this indentation and take one
    // line each, apart from newlines inside a string.
    indent(out, depth);
    switch (value.type()) {
    case Value::Type::Bool: out += value.asBool() ? "<true/>\n" : "<false/>\n"; break;
    case Value::Type::Int: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value.asInt64());
        out += "<integer>";
        out += buffer;
        out += "</integer>\n";
        break;
    }
    case Value::Type::Double:
        out += "<real>" + realText(value.asDouble()) + "</real>\n";
        break;
    // Dates and data were read as text, so they are written back as <string>, not as their former
    // element.
    default:
        out += "<string>";
        appendEscaped(out, value.asString());
        out += "</string>\n";
        break;
    }
}

} // namespace

bool PropertyList::readData(const char* data, size_t size, ValueDict& out)
{
    return parse(data, size, out, "<memory>");
}

bool PropertyList::readFile(const std::string& nameOrPath, ValueDict& out)
{
    // Needed besides the clearing in parse, because the return for a missing file does not get
    // that far.
    out.clear();
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(nameOrPath);
    // A missing file was logged by getDataFromFile; an empty one is logged by parse.
    if (bytes.empty() && !FileUtils::getInstance()->isFileExist(nameOrPath)) return false;
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, nameOrPath);
}

// A failed read and an empty dictionary look the same here; readFile tells them apart.
ValueDict PropertyList::dictionaryFromFile(const std::string& nameOrPath)
{
    ValueDict dict;
    readFile(nameOrPath, dict);
    return dict;
}

std::string PropertyList::toXml(const ValueDict& dict)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeDict(out, dict, 0);
    out += "</plist>\n";
    return out;
}

// False comes from FileUtils, which has then logged the reason.
bool PropertyList::writeFile(const ValueDict& dict, const std::string& fullPath)
{
    return FileUtils::getInstance()->writeStringAtomically(fullPath, toXml(dict));
}

} // namespace engine
