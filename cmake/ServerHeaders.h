// Precompiled, with the standard headers, for the local services.
#include <pugixml.hpp>
