#include "app/screens/search/SearchFailureText.h"

#include "KTCore/Errors.h"
#include "app/core/Strings.h"

std::string searchFailureText(int result, const std::string& noResults) {
    switch (result) {
    case KTCore::ERROR_NO_NETWORK:
        return getString("Search_ErrorNoConnection");
    case KTCore::ERROR_HTTP_FAILURE:
        return getString("Error_BadServer");
    case KTCore::ERROR_TIMEOUT:
        return getString("Error_Timeout");
    default:
        return noResults;
    }
}
