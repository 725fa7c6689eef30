#include "server/http/FaultInjector.h"

#include "server/base/Text.h"

#include <algorithm>

namespace Services {
namespace {

constexpr std::string_view kCommandPath = "/testing/";
constexpr std::chrono::seconds kLongestAwait(10);
/// No parser of XML, JSON, images or archives gets past this.
constexpr std::string_view kGarbage = "<\"</=&\xFF<<";

void garble(std::string& body) {
    body.resize(std::max(body.size(), kGarbage.size()));
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = kGarbage[i % kGarbage.size()];
    }
}

} // namespace

bool FaultInjector::Selector::selects(const Request& request) const {
    return request.path.starts_with(path) && request.body.find(containing) != std::string::npos;
}

FaultInjector::FaultInjector(const Endpoints& services) : m_services(services) {
    m_commands.post("/testing/faults", [this](const Request& command) { return addFault(command); });
    m_commands.post("/testing/clear", [this](const Request&) { return clearFaults(); });
    m_commands.get("/testing/requests", [this](const Request& command) { return listRequests(command); });
}

Response FaultInjector::answer(const Request& request) {
    if (request.path.starts_with(kCommandPath)) {
        return m_commands.answer(request);
    }
    const std::optional<Fault> fault = admit(request);
    if (fault && fault->kind == Kind::Reply) {
        return Response::text(fault->body, fault->value);
    }
    Response response = m_services.answer(request);
    response.isCutShort = fault && fault->kind == Kind::CutShort;
    if (fault && fault->kind == Kind::Garbled) {
        garble(response.body);
    }
    return response;
}

std::optional<Response> FaultInjector::refusal(const Request& head) {
    if (head.path.starts_with(kCommandPath)) {
        return m_commands.refusal(head);
    }
    {
        const std::lock_guard lock(m_mutex);
        if (std::any_of(m_faults.begin(), m_faults.end(), [&](const Fault& fault) {
                return fault.timesLeft != 0 && head.path.starts_with(fault.selector.path);
            })) {
            return std::nullopt;
        }
    }
    return m_services.refusal(head);
}

std::optional<FaultInjector::Fault> FaultInjector::admit(const Request& request) {
    std::unique_lock lock(m_mutex);
    m_requests.push_back(request);
    m_changed.notify_all();
    const auto found = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault& fault) {
        const bool spoilsBody = fault.kind == Kind::CutShort || fault.kind == Kind::Garbled;
        return fault.timesLeft != 0 && fault.selector.selects(request) && !(spoilsBody && request.method == "HEAD");
    });
    if (found == m_faults.end()) {
        return std::nullopt;
    }
    found->timesLeft -= found->timesLeft > 0;
    const Fault fault = *found;
    const auto isCleared = [this, before = m_timesCleared] { return m_timesCleared != before; };
    if (fault.kind == Kind::Slow) {
        m_changed.wait_for(lock, std::chrono::milliseconds(fault.value), isCleared);
    } else if (fault.kind == Kind::Held) {
        m_changed.wait(lock, isCleared);
    }
    return fault;
}

Response FaultInjector::addFault(const Request& command) {
    static const std::map<std::string, Kind> kinds = {{"slow", Kind::Slow},
                                                      {"held", Kind::Held},
                                                      {"cut-short", Kind::CutShort},
                                                      {"garbled", Kind::Garbled},
                                                      {"reply", Kind::Reply}};
    const auto kind = kinds.find(command.query["kind"]);
    if (kind == kinds.end()) {
        throw HttpError(kBadRequest, "no such kind of fault");
    }
    const std::lock_guard lock(m_mutex);
    m_faults.push_back({Selector::from(command.query), kind->second,
                        leadingInteger(command.query["value"]).value_or(kOk),
                        leadingInteger(command.query["count"]).value_or(1), command.body});
    return {};
}

Response FaultInjector::clearFaults() {
    const std::lock_guard lock(m_mutex);
    m_faults.clear();
    ++m_timesCleared;
    m_changed.notify_all();
    return {};
}

Response FaultInjector::listRequests(const Request& command) {
    const Selector selector = Selector::from(command.query);
    const auto isSelected = [&](const Request& request) { return selector.selects(request); };
    const int awaited = leadingInteger(command.query["await"]).value_or(0);
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, kLongestAwait, [&] {
            return std::count_if(m_requests.begin(), m_requests.end(), isSelected) >= awaited;
        })) {
        throw HttpError(kRequestTimeout, "the requests did not come");
    }
    std::string list;
    for (const Request& request : m_requests) {
        if (isSelected(request)) {
            const std::string entry = request.method + ' ' + request.target + '\n' + request.body;
            list += std::to_string(entry.size()) + '\n' + entry;
        }
    }
    return Response::text(std::move(list));
}

} // namespace Services
