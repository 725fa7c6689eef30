#include "KTNav/route/Street.h"

#include <cctype>
#include <limits>

#include "KTCore/string/StringPool.h"
#include "KTNav/Serialization.h"
#include "KTNav/route/StoredRouteFormat.h"

namespace KTNav {

using KTCore::String;
using namespace StoredRouteFormat;

namespace {

constexpr const char* kNameSeparator = " / ";
/// By Street::Direction.
constexpr const char* kDirectionLetters[] = {"", "N", "S", "E", "W"};

/// The same few names recur on thousands of streets, so they share one copy.
String interned(const char* text) {
    static KTCore::StringPool namePool;
    return text && *text ? namePool.getString(text) : String();
}

void appendName(String& displayName, const String& name) {
    if (!displayName.isEmpty()) {
        displayName += kNameSeparator;
    }
    displayName += name;
}

bool sameText(const char* first, const char* second) {
    return String::icmp(first, second) == 0;
}

bool sameShield(const Street::Name& first, const Street::Name& second) {
    return first.shield == second.shield && sameText(first.shieldText.c_str(), second.shieldText.c_str());
}

bool sameEntry(const Street::Name& first, const Street::Name& second) {
    return first.flags == second.flags && first.direction == second.direction && sameShield(first, second) &&
           sameText(first.name.c_str(), second.name.c_str());
}

bool writeName(KTCore::Stream& stream, const Street::Name& entry) {
    return stream.writeString(entry.name) && stream.writeString(entry.shieldText) &&
           stream.writeUInt16(static_cast<unsigned short>(entry.shield)) &&
           stream.writeByte(static_cast<unsigned char>(entry.direction)) && stream.writeByte(entry.flags);
}

bool readName(KTCore::Stream& stream, unsigned int version, Street::Name& entry) {
    return stream.readString(entry.name) && stream.readString(entry.shieldText) &&
           readEnum16(stream, Street::Shield::Interstate, entry.shield) &&
           readEnum8(stream, Street::Direction::West, entry.direction) &&
           (version < kVersionNameFlags || stream.readByte(entry.flags));
}

} // namespace

Street::Name* Street::addName(const char* name, Direction direction, Shield shield, const char* shieldText,
                              bool ordered) {
    if (!name || !*name) {
        return nullptr;
    }
    const int place = ordered ? findOrderedPlace(name, shield) : getNameCount();
    const bool appended = place == getNameCount();
    m_names.insert(Name{interned(name), shield, direction, interned(shieldText)}, place);
    if (appended) {
        appendName(m_displayName, m_names[place].name);
    } else {
        updateName();
    }
    return &m_names[place];
}

int Street::findOrderedPlace(const char* name, Shield shield) const {
    for (int index = 0; index < getNameCount(); ++index) {
        const Name& entry = m_names[index];
        const bool comesLater =
            entry.shield < shield || (entry.shield == shield && String::icmp(entry.name.c_str(), name) > 0);
        if (comesLater && !entry.isExitNumber()) {
            return index;
        }
    }
    return getNameCount();
}

Street::Name* Street::setExitNumber(const char* text) {
    Name entry;
    entry.name = text;
    entry.flags = Name::kFlagExitNumber;
    if (hasExitNumber()) {
        m_names.removeAt(0);
    }
    m_names.insert(entry, 0);
    m_type = Type::Exit;
    return &m_names[0];
}

void Street::updateName() {
    m_displayName.empty();
    for (const Name& entry : m_names) {
        appendName(m_displayName, entry.name);
    }
}

const char* Street::getPrimaryName() const {
    return hasName() ? m_names[0].name.c_str() : getName();
}

bool Street::hasExitNumber() const {
    return hasName() && m_names[0].isExitNumber();
}

const char* Street::getExitNumber() const {
    return hasExitNumber() ? m_names[0].name.c_str() : "";
}

bool Street::compareExact(const Street& other) const {
    if (m_type != other.m_type || getNameCount() != other.getNameCount()) {
        return false;
    }
    for (int index = 0; index < getNameCount(); ++index) {
        if (!sameEntry(m_names[index], other.m_names[index])) {
            return false;
        }
    }
    return true;
}

bool Street::comparePrimaryShield(const Street& other) const {
    return hasName() && other.hasName() && m_names[0].hasShield() && sameShield(m_names[0], other.m_names[0]);
}

bool Street::comparePrimaryName(const Street& other) const {
    if (!hasName()) {
        return !other.hasName();
    }
    return m_names[0].hasShield() ? comparePrimaryShield(other) : sameText(getPrimaryName(), other.getPrimaryName());
}

const char* Street::directionToString(Direction direction) {
    const auto index = static_cast<size_t>(direction);
    return index < std::size(kDirectionLetters) ? kDirectionLetters[index] : "";
}

Street::Direction Street::stringToDirection(const char* text) {
    if (!text || !text[0] || (text[1] && !String::isWhitespace(text[1]))) {
        return Direction::None;
    }
    for (const Direction direction : {Direction::North, Direction::South, Direction::East, Direction::West}) {
        if (std::toupper(static_cast<unsigned char>(text[0])) == *directionToString(direction)) {
            return direction;
        }
    }
    return Direction::None;
}

int Street::serializeTo(KTCore::Stream* stream) const {
    bool written = getNameCount() <= std::numeric_limits<unsigned char>::max() &&
                   stream->writeUInt16(static_cast<unsigned short>(m_type)) &&
                   stream->writeByte(static_cast<unsigned char>(getNameCount()));
    for (const Name& entry : m_names) {
        written = written && writeName(*stream, entry);
    }
    return serialResult(written);
}

int Street::serializeFrom(KTCore::Stream* stream, unsigned int version) {
    m_names.clear();
    String exitNumber;
    unsigned char nameCount = 0;
    bool read = readEnum16(*stream, Type::Unclassified, m_type) &&
                (version >= kVersionSignRecords || stream->readString(exitNumber)) && stream->readByte(nameCount);
    while (read && getNameCount() < nameCount) {
        read = readName(*stream, version, m_names.alloc());
    }
    updateName();
    if (!exitNumber.isEmpty()) {
        setExitNumber(exitNumber.c_str());
    }
    return serialResult(read);
}

} // namespace KTNav
