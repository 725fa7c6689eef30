#pragma once

#include "KTCore/task/Task.h"

#include <functional>
#include <utility>

namespace KTNav {

/// Selects, among the tasks whose completion is bound to `owner`, those that pass a test.
/// All of the owner's tasks must be of the class OwnTask.
template <typename OwnTask>
class TaskMatch : public KTCore::TaskFilter {
public:
    TaskMatch(void* owner, std::function<bool(const OwnTask&)> test) : TaskFilter(owner), m_test(std::move(test)) {}

    bool compare(const KTCore::Task& task) const override { return m_test(static_cast<const OwnTask&>(task)); }

private:
    std::function<bool(const OwnTask&)> m_test;
};

} // namespace KTNav
