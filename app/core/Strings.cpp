#include "app/core/Strings.h"

#include "KTCore/string/String.h"
#include "KTUI/Resources.h"

std::string getString(const std::string& key, const std::vector<std::string>& arguments) {
    std::vector<const char*> texts;
    for (const std::string& argument : arguments) {
        texts.push_back(argument.c_str());
    }
    std::string text =
        KTCore::String::load("app_enUS", key.c_str(), int(texts.size()), std::as_const(texts).data()).str();
    if (text.empty()) {
        KTUI::reportFault("no string \"" + key + '"');
    }
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) {
        text.replace(at, 2, "\n");
    }
    return text;
}
