#pragma once

#include <random>
#include <string>

namespace Fuzz {

/// Makes one change that leaves an XML document well formed: an extreme number, a shortened value, or an element
/// dropped, repeated or misplaced. Changes of single bytes seldom get past the parser to the readers behind it.
void mutateMarkup(std::string& document, std::minstd_rand& random);

} // namespace Fuzz
