#include "KTNetwork/HTTPRequest.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Thread.h"
#include "KTCore/task/Task.h"

namespace KTNetwork {

void HTTPRequest::setContent(const void* bytes, unsigned int count) {
    m_content = KTCore::makeRef<KTCore::MemoryStream>(std::string_view(static_cast<const char*>(bytes), count));
}

bool HTTPRequest::isCancelled() const {
    if (const KTCore::Task* task = KTCore::Task::getCurrent()) {
        return task->isCancelled();
    }
    const KTCore::Thread* thread = KTCore::Thread::getCurrent();
    return thread && thread->getState() != KTCore::Thread::State::Running;
}

} // namespace KTNetwork
