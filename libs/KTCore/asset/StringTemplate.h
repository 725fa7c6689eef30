#pragma once

#include "KTCore/asset/StringTable.h"

#include <functional>
#include <span>
#include <string_view>

/// The template language of the string tables; StringTable describes it.
namespace KTCore::StringTemplate {

using Arguments = std::span<const char* const>;

/// `table` answers the ids that name no other table, and may be null.
String expand(StringTable* table, std::string_view text, Arguments arguments);

/// Runs one step of an expansion, which may start further ones. Tables come with downloaded voices, so an expansion
/// that nests or grows beyond all reason is abandoned: every step of it then yields the empty text.
String limitedStep(const std::function<String()>& step);

/// The index of the first of `stops` that stands inside no pair of braces, or the text's size.
size_t findOutsideBraces(std::string_view text, std::string_view stops);

} // namespace KTCore::StringTemplate
