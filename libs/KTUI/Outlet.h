#pragma once

#include "KTUI/View.h"

#include <memory>
#include <string>

namespace KTUI {

/// A shared pointer to a view that may be absent. Through an empty outlet, `->` reaches a blank view that belongs
/// nowhere: setters are lost and getters give defaults, so no caller needs a test.
///
/// As a member declared `Outlet<Label> m_title{this, "title"};` it is filled by the element with outlet="title" in
/// any layout that its owner loads. When T is a subclass of the element's kind, the layout makes a T.
template <typename T>
class Outlet : public std::shared_ptr<T> {
public:
    using std::shared_ptr<T>::shared_ptr;

    Outlet() = default;
    Outlet(std::shared_ptr<T> view) : std::shared_ptr<T>(std::move(view)) {}
    /// A template, or an owner that is itself a T would be taken for a pointer with its deleter.
    template <typename OwnerClass>
    Outlet(OwnerClass* owner, const char* name) {
        owner->bindOutlet(name, {[]() -> std::shared_ptr<View> { return std::make_shared<T>(); },
                                 [this](const std::shared_ptr<View>& view) {
                                     *this = std::dynamic_pointer_cast<T>(view);
                                     return this->get() != nullptr;
                                 }});
    }

    T* operator->() const {
        if (T* view = this->get()) {
            return view;
        }
        const auto blank = std::make_shared<T>();
        View::makeBlank(blank);
        return blank.get();
    }
};

} // namespace KTUI
