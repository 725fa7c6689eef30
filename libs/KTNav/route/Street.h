#pragma once

#include <cstdint>

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/Object.h"
#include "KTCore/string/String.h"

namespace KTNav {

/// A road: its class and its names in display order. One thread builds it; after that it is only read.
class Street : public KTCore::Object {
public:
    enum class Type : int {
        LimitedAccess = 0,
        Arterial = 1,
        Secondary = 2,
        Rotary = 3,
        Exit = 4,
        Ramp = 5,
        Local = 6,
        Unclassified = 7,
    };

    enum class Direction : int { None = 0, North = 1, South = 2, East = 3, West = 4 };

    /// The kind of route-number shield. Names with a higher one are shown first.
    enum class Shield : int {
        None = 0,
        Generic = 1,
        CountyRoad = 2,
        Route = 3,
        Highway = 4,
        StateRoute = 5,
        USRoute = 6,
        QuebecAutoroute = 7,
        QuebecRoute = 8,
        TransCanada = 9,
        Interstate = 10,
    };

    struct Name {
        static constexpr uint8_t kFlagBusiness = 0x01;
        static constexpr uint8_t kFlagExitNumber = 0x02;

        /// The name, or the number of an exit-number entry.
        KTCore::String name;
        Shield shield = Shield::None;
        Direction direction = Direction::None;
        /// The route number written on the shield.
        KTCore::String shieldText;
        uint8_t flags = 0;

        bool hasShield() const { return shield != Shield::None; }
        bool isBusiness() const { return (flags & kFlagBusiness) != 0; }
        bool isExitNumber() const { return (flags & kFlagExitNumber) != 0; }
    };

    Type getType() const { return m_type; }
    void setType(Type type) { m_type = type; }
    bool isRamp() const { return m_type == Type::Ramp; }
    bool isExitRamp() const { return m_type == Type::Exit; }

    static bool isLimitedAccess(Type type) { return type == Type::LimitedAccess; }
    static bool isArterial(Type type) { return type == Type::Arterial; }
    static bool isRotary(Type type) { return type == Type::Rotary; }
    /// True for exits too.
    static bool isRamp(Type type) { return type == Type::Ramp || type == Type::Exit; }

    /// Appends a name, or with `ordered` files it by shield and then by alphabet. Returns the stored entry, or null
    /// for an empty name, which is not added. The shield text may be null.
    Name* addName(const char* name, Direction direction = Direction::None, Shield shield = Shield::None,
                  const char* shieldText = nullptr, bool ordered = false);
    /// Makes the text the first entry and the street an exit. The display name stays as it was.
    Name* setExitNumber(const char* text);
    /// Rebuilds the display name from all entries.
    void updateName();

    /// The display name: the names joined with " / ".
    const char* getName() const { return m_displayName.c_str(); }
    operator const char*() const { return getName(); }
    const Name& getName(int index) const { return m_names[index]; }
    Name& getName(int index) { return m_names[index]; }
    int getNameCount() const { return m_names.getCount(); }
    bool hasName() const { return !m_names.isEmpty(); }
    const char* getPrimaryName() const;
    bool hasExitNumber() const;
    /// Empty when there is none.
    const char* getExitNumber() const;

    /// The same type and the same entries in the same order, ignoring case.
    bool compareExact(const Street& other) const;
    /// Both first entries carry the same shield and number.
    bool comparePrimaryShield(const Street& other) const;
    /// The same road, judged by this street's first shield or else by its first name. Two nameless ones are the same.
    bool comparePrimaryName(const Street& other) const;

    /// "", "N", "S", "E" or "W".
    static const char* directionToString(Direction direction);
    /// Reads one direction letter, of either case, that is followed by white space or nothing.
    static Direction stringToDirection(const char* text);

    /// Both return 0 on success. The version is that of the stored route around the record.
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream, unsigned int version);
    using KTCore::Object::serializeFrom;

private:
    int findOrderedPlace(const char* name, Shield shield) const;

    Type m_type = Type::Unclassified;
    KTCore::String m_displayName;
    KTCore::ArrayList<Name> m_names;
};

} // namespace KTNav
