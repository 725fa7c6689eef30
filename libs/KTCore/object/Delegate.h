#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace KTCore {

struct DelegateFilter;

/// The identity of a delegate: the object it is bound to and the method it calls.
class DelegateTemplate {
public:
    /// Names a method, function or lambda; wide enough for any member-function pointer.
    using Data = std::array<std::uintptr_t, 2>;

    /// The target of delegates that are bound to no object.
    static const void* functionTarget();

    bool isNull() const { return m_target == nullptr; }
    explicit operator bool() const { return !isNull(); }
    const void* getTarget() const { return m_target; }
    const Data& getData() const { return m_data; }

    /// Same object and same method. A wrapped lambda equals only copies of its delegate.
    bool operator==(const DelegateTemplate& other) const = default;
    bool operator==(const DelegateFilter& filter) const;

protected:
    template <class Method>
    void identify(const void* target, Method method) {
        static_assert(sizeof(Method) <= sizeof(Data));
        m_target = target;
        m_data = {};
        std::memcpy(m_data.data(), &method, sizeof(Method));
    }
    void forgetTarget() { m_target = nullptr; }

private:
    const void* m_target = nullptr;
    Data m_data{};
};

/// Picks delegates out by their object, or by object and method. Without an object it matches all.
struct DelegateFilter {
    DelegateFilter() = default;
    DelegateFilter(const void* target) : object(target) {}
    DelegateFilter(const DelegateTemplate& delegate)
        : object(delegate.getTarget()), data(delegate.getData()), compareMethod(true) {}

    const void* object = nullptr;
    DelegateTemplate::Data data{};
    bool compareMethod = false;
};

/// A copyable callback that can be compared, and so cancelled, by the object it is bound to:
///
///     {this, &Screen::onResult}        a member function
///     {this, [this](int code) {...}}   a lambda that DelegateFilter(this) finds
///     [](int code) {...}               a lambda or function bound to no object
///
/// It does not keep its object alive: the object cancels its requests before it dies. A delegate may
/// be cleared or destroyed during its own call. Calling a null delegate returns the zero value.
template <class Result, class... Arguments>
class Delegate : public DelegateTemplate {
    template <class Callable>
    static constexpr bool kIsLambda = std::is_class_v<Callable> && !std::is_base_of_v<DelegateTemplate, Callable> &&
                                      std::is_invocable_r_v<Result, Callable&, Arguments...>;

public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}
    Delegate(const Delegate&) = default;
    Delegate& operator=(const Delegate&) = default;

    Delegate(Result (*function)(Arguments...)) {
        if (function) {
            m_call = std::make_shared<Call>(function);
            identify(functionTarget(), function);
        }
    }

    template <class T, class Owner>
    Delegate(T* object, Result (Owner::*method)(Arguments...)) {
        bindMethod(object, method);
    }

    template <class T, class Owner>
    Delegate(T* object, Result (Owner::*method)(Arguments...) const) {
        bindMethod(object, method);
    }

    template <class Callable>
    requires kIsLambda<Callable> Delegate(Callable callable) : Delegate(functionTarget(), std::move(callable)) {}

    template <class Callable>
    requires kIsLambda<Callable> Delegate(const void* owner, Callable callable) {
        if (Call call{std::move(callable)}) {
            m_call = std::make_shared<Call>(std::move(call));
            identify(owner ? owner : functionTarget(), m_call.get());
        }
    }

    Result operator()(Arguments... arguments) const {
        if (const std::shared_ptr<Call> call = m_call) {
            return (*call)(std::forward<Arguments>(arguments)...);
        }
        return Result();
    }

    void clear() {
        forgetTarget();
        m_call.reset();
    }

private:
    using Call = std::function<Result(Arguments...)>;

    template <class T, class Method>
    void bindMethod(T* object, Method method) {
        if (!object) {
            return;
        }
        m_call = std::make_shared<Call>([object, method](Arguments... arguments) {
            return (object->*method)(std::forward<Arguments>(arguments)...);
        });
        identify(object, method);
    }

    std::shared_ptr<Call> m_call;
};

template <class R>
using DelegateTemplate0 = Delegate<R>;
template <class R, class A1>
using DelegateTemplate1 = Delegate<R, A1>;
template <class R, class A1, class A2>
using DelegateTemplate2 = Delegate<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using DelegateTemplate3 = Delegate<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using DelegateTemplate4 = Delegate<R, A1, A2, A3, A4>;

} // namespace KTCore
