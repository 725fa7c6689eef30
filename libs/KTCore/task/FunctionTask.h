#pragma once

#include "KTCore/task/Task.h"

#include <functional>
#include <utility>

namespace KTCore {

/// A task whose body is a function.
class FunctionTask : public Task {
public:
    explicit FunctionTask(std::function<int()> body, const CompletionDelegate& delegate = {})
        : m_body(std::move(body)) {
        setDelegate(delegate);
    }

    int execute() override { return m_body(); }

private:
    std::function<int()> m_body;
};

} // namespace KTCore
