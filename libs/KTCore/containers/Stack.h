#pragma once

#include "KTCore/object/Object.h"

#include <utility>
#include <vector>

namespace KTCore {

/// Last in, first out. Range-for runs from the bottom to the top.
template <class T>
class Stack : public Object {
public:
    void push(T element) { m_items.push_back(std::move(element)); }

    /// Does nothing when the stack is empty.
    void pop() {
        if (!isEmpty()) {
            m_items.pop_back();
        }
    }

    /// Null when the stack is empty; valid until the next push or pop.
    T* getTop() { return isEmpty() ? nullptr : &m_items.back(); }
    const T* getTop() const { return isEmpty() ? nullptr : &m_items.back(); }
    void clear() { m_items.clear(); }
    int getCount() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

} // namespace KTCore
