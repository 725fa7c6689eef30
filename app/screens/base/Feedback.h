#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace KTNav {
class GuidanceLog;
}

/// What the user wrote into the feedback form. It is sent with the account's name and the details of the device and the
/// program. Main thread only.
struct Feedback {
    std::string name;
    std::string email;
    std::string topic;
    std::string message;

    static bool emailIsValid(std::string_view address);

    /// Posts the form. `onDone` hears 0 when the server took it, or an error code.
    void post(const std::function<void(int error)>& onDone) const;
    /// Uploads the log with the form. The result comes as EVENT_GUIDANCE_LOG_REPORT_DONE.
    void report(KTNav::GuidanceLog& log) const;
};
