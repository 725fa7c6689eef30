#include "KTRender3D/sprites/SpriteList.h"

#include "KTCore/xml/XMLParser.h"

#include <optional>

namespace KTRender3D {
namespace {

class ListParser : public KTCore::XMLParser {
public:
    std::map<std::string, SpriteList::SpriteData> entries;

private:
    enum Element { Ignored = kDocument + 1, List, Entry };

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parent) override {
        const auto is = [name](const char* expected) { return KTCore::String::icmp(name, expected) == 0; };
        if (parent == kDocument && is("spritelist")) {
            return List;
        }
        if (parent == List && is("sprite")) {
            m_name = attributes.getString("name");
            m_entry.reset();
            return Entry;
        }
        if (parent == Entry && is("texture")) {
            m_entry = SpriteList::SpriteData();
            m_entry->imageName = m_name;
            m_entry->readTexture(attributes);
        } else if (parent == Entry && is("ninepatch") && m_entry) {
            m_entry->readNinePatch(attributes);
        }
        return Ignored;
    }

    bool onEndElement(int element) override {
        if (element == Entry && m_entry) {
            entries[m_name] = *m_entry;
        }
        return true;
    }

    std::string m_name;
    std::optional<SpriteList::SpriteData> m_entry;
};

} // namespace

bool SpriteList::load(KTCore::Stream* stream, int mode) {
    return mode == LoadXML && load_xml(stream);
}

bool SpriteList::load_xml(KTCore::Stream* stream) {
    ListParser parser;
    if (!parser.parse(stream, name())) {
        return false;
    }
    m_entries = std::move(parser.entries);
    return true;
}

} // namespace KTRender3D
