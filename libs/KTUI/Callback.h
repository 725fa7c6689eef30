#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace KTUI {

template <typename Signature>
class Callback;

/// A std::function that may be called while empty, which does nothing and gives a zero result, and that may be
/// replaced or destroyed by the very call it is making.
template <typename Result, typename... Arguments>
class Callback<Result(Arguments...)> : public std::function<Result(Arguments...)> {
    using Function = std::function<Result(Arguments...)>;

public:
    using Function::Function;
    Callback() = default;
    Callback(Function function) : Function(std::move(function)) {}

    Result operator()(Arguments... arguments) const {
        const Function copy = static_cast<const Function&>(*this);
        return copy ? copy(std::forward<Arguments>(arguments)...) : Result();
    }
};

/// Calls a method of a delegate that may be absent: `send(m_delegate, &Delegate::listDidScroll, offset)`.
/// The delegate is a plain, shared or weak pointer. Without one the result is zero.
template <typename Pointer, typename Method, typename... Arguments>
auto send(const Pointer& target, Method method, Arguments&&... arguments) {
    if constexpr (requires { target.lock(); }) {
        return send(target.lock(), method, std::forward<Arguments>(arguments)...);
    } else {
        using Result = std::decay_t<decltype(std::invoke(method, *target, std::forward<Arguments>(arguments)...))>;
        return target ? std::invoke(method, *target, std::forward<Arguments>(arguments)...) : Result();
    }
}

/// Keeps an object alive until the present pass of the run loop is over. Main thread only.
void releaseLater(std::shared_ptr<const void> object);
/// Lets go of all such objects at once, for the application's end, when there is no later pass.
void releaseNow();

} // namespace KTUI
