#include "KTCore/asset/StringTemplate.h"

#include "KTCore/math/Math.h"
#include "KTCore/string/Convert.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace KTCore::StringTemplate {
namespace {

constexpr size_t kMaxArguments = 10;
constexpr int kMaxDepth = 64;
constexpr int kMaxSteps = 10'000;
/// Of the texts of all steps together: a step may join those of thousands of others.
constexpr int kMaxTextLength = 1 << 20;

struct Expression {
    std::optional<String> tableName;
    String key;
    std::vector<std::string_view> arguments;
};

std::string_view take(std::string_view& text, size_t count) {
    const std::string_view taken = text.substr(0, count);
    text.remove_prefix(taken.size());
    return taken;
}

bool skip(std::string_view& text, char expected) {
    return text.starts_with(expected) && !take(text, 1).empty();
}

/// Reads from just after the opening brace through the closing one, or to the end of the text.
Expression takeExpression(std::string_view& text) {
    Expression expression;
    expression.key = take(text, text.find_first_of(".:}"));
    if (skip(text, '.')) {
        expression.tableName = expression.key;
        expression.key = take(text, text.find_first_of(":}"));
    }
    for (bool more = skip(text, ':'); more; more = skip(text, ',')) {
        const std::string_view argument = take(text, findOutsideBraces(text, ",}"));
        if (expression.arguments.size() < kMaxArguments) {
            expression.arguments.push_back(argument);
        }
    }
    skip(text, '}');
    return expression;
}

/// Nothing when the expression names a table that cannot be loaded.
std::optional<String> evaluate(const Expression& expression, StringTable* table, Arguments callerArguments) {
    const String& key = expression.key;
    if (std::all_of(key.begin(), key.end(), String::isNumber)) {
        const int index = Convert::toInt32(key);
        return index < std::ssize(callerArguments) ? callerArguments[index] : "";
    }

    std::vector<String> arguments;
    for (const std::string_view argument : expression.arguments) {
        arguments.push_back(expand(table, argument, callerArguments));
    }
    const std::vector<const char*> argv(arguments.begin(), arguments.end());
    const int argc = static_cast<int>(argv.size());

    if (expression.tableName) {
        const ObjectRef<StringTable> namedTable = StringTable::find(*expression.tableName);
        return namedTable ? std::optional(namedTable->getString(key, argc, argv.data())) : std::nullopt;
    }
    if (key == "?") {
        return arguments.empty() ? String() : arguments[Math::Integer::random(0, argc - 1)];
    }
    return table ? table->getString(key, argc, argv.data()) : String();
}

String expandWithoutLimit(StringTable* table, std::string_view text, Arguments arguments) {
    String output;
    while (!text.empty() && output.getLength() <= kMaxTextLength) {
        if (!skip(text, '{')) {
            output += String(take(text, text.find('{')));
        } else if (skip(text, '{')) {
            output += '{';
        } else if (const std::optional<String> value = evaluate(takeExpression(text), table, arguments)) {
            output += *value;
        } else {
            return {};
        }
    }
    return output;
}

} // namespace

String expand(StringTable* table, std::string_view text, Arguments arguments) {
    return limitedStep([&] { return expandWithoutLimit(table, text, arguments); });
}

String limitedStep(const std::function<String()>& step) {
    thread_local int depth = 0;
    thread_local int stepCount = 0;
    thread_local int textLength = 0;
    thread_local bool abandoned = false;

    if (depth == 0) {
        stepCount = 0;
        textLength = 0;
        abandoned = false;
    }
    abandoned = abandoned || depth == kMaxDepth || ++stepCount > kMaxSteps;
    if (abandoned) {
        return {};
    }
    ++depth;
    const String result = step();
    --depth;
    abandoned = abandoned || (textLength += result.getLength()) > kMaxTextLength;
    return abandoned ? String() : result;
}

size_t findOutsideBraces(std::string_view text, std::string_view stops) {
    int depth = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (depth == 0 && stops.find(text[index]) != std::string_view::npos) {
            return index;
        }
        depth += (text[index] == '{') - (text[index] == '}');
    }
    return text.size();
}

} // namespace KTCore::StringTemplate
