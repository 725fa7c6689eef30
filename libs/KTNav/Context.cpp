#include "KTNav/Context.h"

#include "KTCore/Errors.h"
#include "KTCore/stream/FourCC.h"

namespace KTNav {

namespace {

struct ContextName {
    Context::Type type;
    const char* name;
    uint32_t uid;
};

constexpr ContextName ContextInfo[] = {
    {Context::Type::Internal, "internal", KTCore::makeFourCC('K', 'T', 'W', 'R')},
    {Context::Type::Bing, "bing", KTCore::makeFourCC('B', 'I', 'N', 'G')},
    {Context::Type::DDS, "dds", KTCore::makeFourCC('D', 'D', 'S', 'P')},
    {Context::Type::Inrix, "inrix", KTCore::makeFourCC('I', 'N', 'R', 'X')},
};
constexpr ContextName kNameless{Context::Type::None, "", 0};

template <typename Key>
const ContextName& findBy(Key ContextName::*field, Key key) {
    for (const ContextName& row : ContextInfo) {
        if (row.*field == key) {
            return row;
        }
    }
    return kNameless;
}

} // namespace

int Context::initialize(KTCore::Config*) {
    return KTCore::ERROR_NONE;
}

void Context::shutdown() {}

const char* Context::typeToString(Type type) {
    return findBy(&ContextName::type, type).name;
}

uint32_t Context::typeToUID(Type type) {
    return findBy(&ContextName::type, type).uid;
}

Context::Type Context::uidToType(uint32_t uid) {
    return findBy(&ContextName::uid, uid).type;
}

} // namespace KTNav
