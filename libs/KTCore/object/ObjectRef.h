#pragma once

#include "KTCore/object/Object.h"

#include <concepts>
#include <functional>
#include <utility>

namespace KTCore {

/// Owns one reference to an Object, or nothing. Construction from a pointer ADDS a reference; use
/// makeRef(), adoptRef() or consume() for the reference that `new` or a factory hands over.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* object) : m_ptr(object) {
        if (m_ptr) {
            m_ptr->addref();
        }
    }
    ObjectRef(const ObjectRef& other) : ObjectRef(other.m_ptr) {}
    ObjectRef(ObjectRef&& other) noexcept : m_ptr(other.detach()) {}
    template <class Derived>
    requires std::convertible_to<Derived*, T*> ObjectRef(const ObjectRef<Derived>& other) : ObjectRef(other.get()) {}
    ~ObjectRef() { null(); }

    ObjectRef& operator=(ObjectRef other) noexcept {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    /// Adopts the reference that the caller owns and returns the object.
    T* consume(T* object) {
        if (T* previous = std::exchange(m_ptr, object)) {
            previous->release();
        }
        return object;
    }

    /// Drops the held reference.
    void null() { consume(nullptr); }
    /// Hands the held reference to the caller.
    [[nodiscard]] T* detach() { return std::exchange(m_ptr, nullptr); }

    bool isNull() const { return m_ptr == nullptr; }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    operator T*() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
};

/// Wraps the reference that a factory returned without adding another.
template <class T>
ObjectRef<T> adoptRef(T* object) {
    ObjectRef<T> reference;
    reference.consume(object);
    return reference;
}

/// Creates an object that the returned reference alone owns.
template <class T, class... Arguments>
ObjectRef<T> makeRef(Arguments&&... arguments) {
    return adoptRef(new T(std::forward<Arguments>(arguments)...));
}

} // namespace KTCore

template <class T>
struct std::hash<KTCore::ObjectRef<T>> : std::hash<T*> {};
