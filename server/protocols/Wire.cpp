#include "server/protocols/Wire.h"

#include "server/base/Text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Services {
namespace {

/// Far deeper than any request; it bounds the recursion of those who read one.
constexpr int kDeepestNesting = 64;

struct PrefixRemover : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
        const std::string name = node.name();
        if (const size_t colon = name.find(':'); colon != name.npos) {
            node.set_name(name.c_str() + colon + 1);
        }
        return depth() < kDeepestNesting;
    }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kNameEnds = " \t\r\n/>";

/// What may stand before the outermost element, by how it begins and how it ends.
constexpr std::pair<std::string_view, std::string_view> kProlog[] = {
    {"<?", "?>"}, {"<!--", "-->"}, {"<!DOCTYPE", "]>"}, {"<!", ">"}};

/// Past the declaration, comments and processing instructions; the end when they do not close.
size_t afterProlog(std::string_view text) {
    size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (;;) {
        at = text.find_first_not_of(kBlanks, at);
        if (at == text.npos) {
            return text.size();
        }
        const std::string_view rest = text.substr(at);
        const auto* part = std::find_if(std::begin(kProlog), std::end(kProlog),
                                        [rest](const auto& one) { return rest.starts_with(one.first); });
        if (part == std::end(kProlog)) {
            return at;
        }
        // A document type without an internal subset ends at its first '>'.
        std::string_view end = part->second;
        if (part->first == "<!DOCTYPE" && rest.find('[') > rest.find('>')) {
            end = ">";
        }
        const size_t close = text.find(end, at + part->first.size());
        if (close == text.npos) {
            return text.size();
        }
        at = close + end.size();
    }
}

} // namespace

std::string rootElementName(std::string_view text) {
    const std::string_view rest = text.substr(afterProlog(text));
    if (!rest.starts_with('<')) {
        return "";
    }
    const std::string_view name = rest.substr(1, rest.find_first_of(kNameEnds) - 1);
    const size_t colon = name.find(':');
    return std::string(colon == name.npos ? name : name.substr(colon + 1));
}

pugi::xml_document parseXml(const std::string& text) {
    pugi::xml_document document;
    if (const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size()); !result) {
        throw HttpError(kBadRequest, std::string("malformed XML: ") + result.description());
    }
    if (PrefixRemover remover; !document.traverse(remover)) {
        throw HttpError(kBadRequest, "the XML is nested too deeply");
    }
    return document;
}

pugi::xml_node requiredElement(pugi::xml_node node, std::string_view name) {
    const pugi::xml_node found = node.find_node([name](pugi::xml_node other) { return other.name() == name; });
    if (!found) {
        throw HttpError(kBadRequest, "the element " + std::string(name) + " is missing");
    }
    return found;
}

double numberFrom(std::string_view text) {
    const std::optional<double> number = toNumber(text);
    if (!number) {
        throw HttpError(kBadRequest, "not a number: " + std::string(text));
    }
    return *number;
}

size_t countFrom(std::string_view text, size_t most) {
    const double number = numberFrom(text);
    if (number < 0) {
        throw HttpError(kBadRequest, "not a count: " + std::string(text));
    }
    return static_cast<size_t>(std::min(number, static_cast<double>(most)));
}

int wholeNumberFrom(std::string_view text, int lowest, int highest) {
    const double number = numberFrom(text);
    if (number != std::floor(number) || number < lowest || number > highest) {
        throw HttpError(kBadRequest, format("not a whole number from %d to %d: ", lowest, highest) + std::string(text));
    }
    return static_cast<int>(number);
}

LatLon pointFrom(std::string_view lat, std::string_view lon) {
    const LatLon point{numberFrom(lat), numberFrom(lon)};
    if (!point.isValid()) {
        throw HttpError(kBadRequest, "a point is not on the globe");
    }
    return point;
}

LatLon pointFrom(std::string_view text) {
    std::vector<std::string> numbers = split(text, ", |");
    std::erase(numbers, "");
    numbers.resize(2);
    return pointFrom(numbers[0], numbers[1]);
}

pugi::xml_node addElement(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node element = parent.append_child(name);
    if (!text.empty()) {
        element.text() = text.c_str();
    }
    return element;
}

void addAttribute(pugi::xml_node element, const char* name, const std::string& value) {
    element.append_attribute(name) = value.c_str();
}

std::string degreesText(double degrees) {
    return format("%.6f", degrees);
}

Response xmlResponse(const pugi::xml_document& document) {
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return Response::xml(text.str());
}

} // namespace Services
