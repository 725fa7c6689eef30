#pragma once

#include <atomic>

namespace KTCore {

class Stream;

/// Base of every reference-counted object. The count starts at 1, and that reference belongs to
/// the creator. Counting is safe from any thread. An Object may also be held by value; a copy
/// never copies the count.
class Object {
public:
    Object() = default;
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object() = default;

    /// Returns the new count.
    int addref() const;
    /// Returns the remaining count; at 0 the object has been destroyed.
    int release() const;
    /// Releases the object unless it is null.
    static void release(const Object* object);
    int getRefCount() const { return m_refs.load(); }

    /// Returns 0 when the object was written. An object without a stored form fails.
    virtual int serializeTo(Stream* stream) const;
    /// Returns 0 when the object was read. An object without a stored form fails.
    virtual int serializeFrom(Stream* stream);

protected:
    /// Told of every change of the count while the object is still certain to be alive. The numbers
    /// are exact as long as no other thread counts at the same moment.
    virtual void onRefCountChange(int /*oldCount*/, int /*newCount*/) const {}

private:
    mutable std::atomic<int> m_refs{1};
};

/// Releases the object unless it is null.
inline void ktObjectRelease(const Object* object) {
    Object::release(object);
}

/// Makes an object with one reference for the caller.
using ObjectAllocator = Object* (*)();

/// The ObjectAllocator of a default-constructible class.
template <class T>
Object* ktObjectAllocatorTyped() {
    return new T();
}

} // namespace KTCore
